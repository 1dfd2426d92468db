// main.cpp — process entry of both programs, compiled once for each with its
// window flags (QUOLM_WINDOW_FLAGS), the one value that tells them apart.
#include "platform/system/Runtime.h"
#include "shell/ApplicationMain.h"

const int quolm::ApplicationMain::windowFlags = QUOLM_WINDOW_FLAGS;

int main(int argc, char** argv) {
    return platform::Runtime::runEntry(argc, argv, [] { quolm::ApplicationMain::main(); });
}
