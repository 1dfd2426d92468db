// SdlInitLock.cpp — SDL's subsystems start and stop one at a time: the
// window's video starts on the main thread while the sound device may be
// opening on a thread of its own.
#include "backend/system/System.h"

namespace lime {

std::mutex& sdlInitLock() {
    // Never destroyed: the sound thread may still hold it as the process ends.
    static std::mutex* lock = new std::mutex();
    return *lock;
}

}  // namespace lime
