// Generator.h — makes every picture and sound the game asks for, and the
// manifest that names them, below one output folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "shell/manifest/ManifestWriter.h"

namespace quolm::assetgen {

// Every asset in the order the game requests them: ten pictures, then the
// forty-two sounds; the path of each is its id, relative to the manifest.
std::vector<ManifestEntry> plannedAssets();

// Writes <out>/img/…, <out>/audio/… and <out>/manifest. The files are the
// same, byte for byte, on every run.
void generateAssets(const std::filesystem::path& out);

}  // namespace quolm::assetgen
