// Trace.h — diagnostic lines on standard output, "<file>:<line>: <message>",
// where file is a source file name without extension ("?" and 0 when the
// position is unknown).
#pragma once

#include <string>

namespace platform {

void trace(const std::string& message, const std::string& file = "?", int line = 0);

}  // namespace platform
