#include "platform/utils/Trace.h"

#include <cstdio>

namespace platform {

void trace(const std::string& message, const std::string& file, int line) {
    // Written whole: a message may carry NUL bytes from outside data.
    const std::string text = file + ":" + std::to_string(line) + ": " + message + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace platform
