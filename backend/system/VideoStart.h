// VideoStart.h — SDL's video on a real display. Without one, SDL falls back
// to its "offscreen" driver and the game would run on unseen, its music
// playing; that driver and the other display-less ones ("dummy", "evdev")
// start only when asked for by name in SDL_VIDEODRIVER.
#pragma once

#include <string>

namespace lime {

// Starts SDL's video once; it stays up until the process ends, with its
// display connection and GL driver (a window made again needs them again,
// and a driver unloaded early leaves its memory to leak checkers as leaks).
// False, with the cause in `error`, when no display can be reached or the
// one reached does not answer. SIGINT and SIGTERM are watched from here on
// (TerminationWatch.h).
bool startVideo(std::string& error);

}  // namespace lime
