// OutputFile.h — writes one generated file below the output folder,
// making its folders first; a failure is an exception naming the path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quolm::assetgen {

void writeOutputFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace quolm::assetgen
