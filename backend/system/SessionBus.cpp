// SessionBus.cpp — SDL looks for the D-Bus session bus as its video starts
// (for the screen saver and input methods). Where there is none to find and
// no dbus-launch to start one (a test server, a bare virtual machine), D-Bus
// would fork a helper that can only fail, a few tens of milliseconds of the
// start; saying outright that there is no bus spares it and changes nothing
// else.
#include "backend/system/SessionBus.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace lime {

namespace {

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

}  // namespace

void spareHopelessBusLookup() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0) return;
    if (onPath("dbus-launch")) return;
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

}  // namespace lime
