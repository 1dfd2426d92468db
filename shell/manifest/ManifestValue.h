// ManifestValue.h — one value read from the manifest: null, a 32-bit
// integer, a text, an array or a record.
//
// A value is 8 bytes: its kind and a payload. Texts, arrays and records live
// in the ManifestReader that read them, and a value holds their index there,
// so a reference ("r" or "R") yields the very same object, cycles cost
// nothing, and a text referred to a million times is stored once.
#pragma once

#include <cstdint>

namespace quolm {

// A run of nulls ("u" and a count) stands only among an array's items, as
// one item that holds the count.
enum class ManifestKind : std::uint8_t { Null, NullRun, Integer, Text, Array, Record };

struct ManifestValue {
    ManifestKind kind = ManifestKind::Null;
    // The run's count, the integer's bits, or the index of the text, array
    // or record in its reader.
    std::uint32_t payload = 0;

    bool operator==(const ManifestValue&) const = default;
};

}  // namespace quolm
