// ManifestEntries.h — walks the manifest's array of records in order and
// hands each record's id, path and kind name to the catalogue.
//
// Anything but an array of records with an id ends the walk with an Error
// (a null element, a number, a record without id): the manifest is made by
// our build, so such a file is broken and the catalogue says so once. So
// does a manifest whose records name more texts than the limit allows
// (references can name one long text many times over); that is found before
// anything is handed over.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "shell/manifest/ManifestLimits.h"
#include "shell/manifest/ManifestReader.h"

namespace quolm {

struct ManifestEntryTargets {
    // Ids that the program holds itself; their records are passed over.
    std::function<bool(const std::string& id)> skip;
    // Called first for each record; the path is none when the record has none.
    std::function<void(const std::string& id, const std::optional<std::string>& path)> setPath;
    // Called second, with the `type` field's text; may raise to end the walk.
    std::function<void(const std::string& id, const std::optional<std::string>& typeName)> setType;
};

// Walks the value that `reader` read.
void readManifestEntries(const ManifestReader& reader, const ManifestEntryTargets& targets,
                         std::size_t maxEntryTextBytes = ManifestLimits{}.maxEntryTextBytes);

}  // namespace quolm
