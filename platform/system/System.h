// System.h — the process: its arguments and its end.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct System {
    // Asks the platform to close the application; returns at once. The
    // process then ends with `code` when the event loop has stopped.
    static void exit(int code);

    // The command-line arguments after the program name, in order.
    static const std::vector<std::string>& args();
    static void setArgs(std::vector<std::string> args);
};

}  // namespace platform
