// X11Window.h — the X connection and window behind an SDL window.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace lime {

// The X connection and window that show `window`; false when it is not
// shown through X.
inline bool x11WindowOf(SDL_Window* window, Display** display, ::Window* xWindow = nullptr) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    if (xWindow != nullptr) *xWindow = info.info.x11.window;
    return true;
}

}  // namespace lime
