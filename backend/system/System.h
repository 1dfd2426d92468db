// System.h — what system/ offers the other folders of lime.ndll. The folder
// holds the window and its one loop (Window.cpp, whose entries the platform
// calls), SDL's video start on a display that answers, and what they need
// of the system: quiet standard error, termination signals, the session
// bus. Beside this header: X11Window.h (the X connection behind an SDL
// window) and LateLibrary.h (libraries loaded when first needed).
#pragma once

#include <mutex>

namespace lime {

// Held while an SDL subsystem starts or stops: the window's video and the
// sound device (opened on a thread of its own) must not start at once.
std::mutex& sdlInitLock();

}  // namespace lime
