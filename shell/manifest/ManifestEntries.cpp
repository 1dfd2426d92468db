// ManifestEntries.cpp — the walk over the manifest's records.
#include "shell/manifest/ManifestEntries.h"

#include <cstdint>

#include "platform/Error.h"

namespace quolm {

using platform::Error;

void readManifestEntries(const ManifestValue& manifest, const ManifestEntryTargets& targets) {
    const auto* array = std::get_if<const ManifestArray*>(&manifest);
    if (array == nullptr) throw Error("The manifest is not an array of records");

    std::uint64_t index = 0;
    for (const ManifestElement& element : (*array)->elements) {
        const auto* record = std::get_if<const ManifestRecord*>(&element.value);
        if (record == nullptr) {
            throw Error("Manifest entry " + std::to_string(index) + " is not a record");
        }
        const std::optional<std::string> id = manifestFieldText(**record, "id");
        if (!id) throw Error("Manifest entry " + std::to_string(index) + " has no id");
        if (!targets.skip || !targets.skip(*id)) {
            targets.setPath(*id, manifestFieldText(**record, "path"));
            targets.setType(*id, manifestFieldText(**record, "type"));
        }
        index += element.count;
    }
}

}  // namespace quolm
