// WorkingDirectory.cpp — the start-up's working-directory fix-up.
#include "shell/WorkingDirectory.h"

#include <filesystem>

namespace quolm {

std::string directoryOf(const std::string& path) {
    const auto separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

std::string runningProgramPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

void settleWorkingDirectory(const std::function<std::string()>& programPath) {
    try {
        const std::string library = std::filesystem::current_path().string() + "/lime.ndll";
        if (std::filesystem::exists(library)) return;
        // The empty folder of a path without separator fails here too.
        std::filesystem::current_path(directoryOf(programPath()));
    } catch (...) {
        // Stay where we are; the manifest's own warning tells if that was wrong.
    }
}

}  // namespace quolm
