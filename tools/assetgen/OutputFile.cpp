// OutputFile.cpp — writes to a temporary name and renames, so a build that
// is stopped half-way never leaves a truncated picture or sound behind.
#include "tools/assetgen/OutputFile.h"

#include <fstream>
#include <stdexcept>

namespace quolm::assetgen {

void writeOutputFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::path temporary = path;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
}

}  // namespace quolm::assetgen
