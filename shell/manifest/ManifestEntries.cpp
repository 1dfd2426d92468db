// ManifestEntries.cpp — the walk over the manifest's records.
#include "shell/manifest/ManifestEntries.h"

#include <cstdint>

#include "platform/Error.h"

namespace quolm {

using platform::Error;

namespace {

constexpr const char* kEntryFields[] = {"id", "path", "type"};

// A field taken as a text: a text unchanged, an integer as its decimal text,
// a missing field or null as none. An array or a record raises an Error
// naming the field.
std::optional<std::string> fieldText(const ManifestReader& reader, ManifestValue record, std::string_view name) {
    const std::optional<ManifestValue> value = reader.field(record, name);
    if (!value || value->kind == ManifestKind::Null) return std::nullopt;
    if (value->kind == ManifestKind::Text) return std::string(reader.text(*value));
    if (value->kind == ManifestKind::Integer) return std::to_string(reader.integer(*value));
    throw Error("The field \"" + std::string(name) + "\" is not a text");
}

// The bytes of the texts that the walk would hand over for this record.
std::size_t entryTextBytes(const ManifestReader& reader, ManifestValue record) {
    std::size_t bytes = 0;
    for (const char* name : kEntryFields) {
        const std::optional<ManifestValue> value = reader.field(record, name);
        if (!value) continue;
        if (value->kind == ManifestKind::Text) bytes += reader.text(*value).size();
        if (value->kind == ManifestKind::Integer) bytes += std::to_string(reader.integer(*value)).size();
    }
    return bytes;
}

}  // namespace

void readManifestEntries(const ManifestReader& reader, const ManifestEntryTargets& targets,
                         std::size_t maxEntryTextBytes) {
    const ManifestValue manifest = reader.value();
    if (manifest.kind != ManifestKind::Array) throw Error("The manifest is not an array of records");
    const std::size_t items = reader.itemCount(manifest);

    // Each record taken copies its texts into the catalogue: counted first,
    // so that a manifest past the limit stores nothing.
    std::size_t named = 0;
    for (std::size_t i = 0; i < items; ++i) {
        const ManifestValue item = reader.item(manifest, i);
        if (item.kind != ManifestKind::Record) break;
        named += entryTextBytes(reader, item);
        if (named > maxEntryTextBytes) {
            throw Error("The records name more than " + std::to_string(maxEntryTextBytes) +
                        " bytes of ids, paths and kinds");
        }
    }

    std::uint64_t index = 0;
    for (std::size_t i = 0; i < items; ++i) {
        const ManifestValue item = reader.item(manifest, i);
        if (item.kind != ManifestKind::Record) {
            throw Error("Manifest entry " + std::to_string(index) + " is not a record");
        }
        const std::optional<std::string> id = fieldText(reader, item, "id");
        if (!id) throw Error("Manifest entry " + std::to_string(index) + " has no id");
        if (!targets.skip || !targets.skip(*id)) {
            targets.setPath(*id, fieldText(reader, item, "path"));
            targets.setType(*id, fieldText(reader, item, "type"));
        }
        ++index;
    }
}

}  // namespace quolm
