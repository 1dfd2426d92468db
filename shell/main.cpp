// main.cpp — process entry of both programs; QUOLM_WINDOW_FLAGS tells them apart.
#include "platform/system/Runtime.h"
#include "shell/ApplicationMain.h"

int main(int argc, char** argv) {
    return platform::Runtime::runEntry(argc, argv,
                                       [] { quolm::ApplicationMain::main(QUOLM_WINDOW_FLAGS); });
}
