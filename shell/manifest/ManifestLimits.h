// ManifestLimits.h — how much manifest the reader takes. A real manifest is
// a couple of kilobytes: one array of records, two levels deep, whose
// records name about twice its size in ids, paths and kind names. The
// limits lie far above that and bound what a hostile file can cost: the
// reader keeps at most about 20 bytes per byte it reads, and takes time in
// proportion to the bytes.
#pragma once

#include <cstddef>

namespace quolm {

struct ManifestLimits {
    // The manifest's size in bytes: 1 MiB.
    std::size_t maxBytes = std::size_t{1} << 20;
    // Arrays and records open at once: 64.
    std::size_t maxDepth = 64;
    // The ids, paths and kind names that the records hand over, counted at
    // every record taken (a record taken again through a reference counts
    // again): 16 MiB.
    std::size_t maxEntryTextBytes = std::size_t{16} << 20;
};

}  // namespace quolm
