// ManifestWriter.h — writes the asset list in the manifest's compact text
// serialization: one array of records with the text fields id, path and
// type. Texts are URL-encoded; a text written before is written again as a
// reference to its first occurrence.
#pragma once

#include <string>
#include <vector>

namespace quolm {

struct ManifestEntry {
    std::string id;
    std::string path;
    std::string type;  // "IMAGE", "SOUND", "MUSIC", ...
};

std::string writeManifest(const std::vector<ManifestEntry>& entries);

}  // namespace quolm
