#include "platform/utils/Trace.h"

#include <cstdio>

namespace platform {

void trace(const std::string& message, const std::string& file, int line) {
    std::printf("%s:%d: %s\n", file.c_str(), line, message.c_str());
    std::fflush(stdout);
}

}  // namespace platform
