// DisplayLossAtOpening.cpp — the handler writes its line whole and leaves
// at once: nothing else of the program may run on a connection that is gone.
#include "backend/system/DisplayLossAtOpening.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace lime {

namespace {

int lostWhileOpening(Display*) {
    const char* display = std::getenv("DISPLAY");
    const std::string line = std::string("Error : Could not open the window: the display \"") +
                             (display != nullptr ? display : "") + "\" hung up while the window opened\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    _exit(255);
}

}  // namespace

DisplayLossAtOpening::DisplayLossAtOpening() : previous_(XSetIOErrorHandler(lostWhileOpening)) {}

DisplayLossAtOpening::~DisplayLossAtOpening() { XSetIOErrorHandler(previous_); }

}  // namespace lime
