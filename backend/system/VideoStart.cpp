// VideoStart.cpp — SDL tries the drivers of a comma-separated list in order;
// the list is every driver SDL was built with, less the display-less ones.
#include "backend/system/VideoStart.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "backend/system/DisplayProbe.h"
#include "backend/system/QuietStandardError.h"
#include "backend/system/TerminationWatch.h"

namespace lime {

namespace {

// A display's first answer comes within milliseconds, even over a slow
// network; one that has said nothing after this never will.
constexpr std::chrono::milliseconds kAnswerLimit{5000};

bool displayLess(const char* driver) {
    for (const char* name : {"offscreen", "dummy", "evdev"}) {
        if (SDL_strcasecmp(driver, name) == 0) return true;
    }
    return false;
}

std::string displayDrivers() {
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (driver == nullptr || displayLess(driver)) continue;
        if (!list.empty()) list += ',';
        list += driver;
    }
    return list;
}

const char* displayName() { return std::getenv("DISPLAY"); }

// Whether SDL will look for an X display: its driver is on the list.
bool triesX11(const std::string& drivers) {
    for (size_t start = 0; start <= drivers.size();) {
        const size_t end = std::min(drivers.find(',', start), drivers.size());
        if (SDL_strcasecmp(drivers.substr(start, end - start).c_str(), "x11") == 0) return true;
        start = end + 1;
    }
    return false;
}

// SDL's own text for a display it cannot reach is of no help (and at times
// not even text), so the cause is told from the environment.
std::string noDisplay(const char* asked) {
    const char* display = displayName();
    std::string cause = display != nullptr && *display != '\0'
                            ? std::string("no display at \"") + display + "\""
                            : std::string("no display (DISPLAY is not set)");
    if (asked != nullptr) cause += std::string(" for SDL_VIDEODRIVER \"") + asked + "\"";
    return "Could not open the window: " + cause;
}

std::string noAnswer() {
    const char* display = displayName();
    return std::string("Could not open the window: the display \"") + (display != nullptr ? display : "") +
           "\" does not answer";
}

}  // namespace

bool startVideo(std::string& error) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string asked = hint != nullptr ? hint : "";
    const std::string drivers = asked.empty() ? displayDrivers() : asked;
    // SDL's handlers of SIGINT and SIGTERM come with its events, before the
    // display is asked for: the wait for an answer must not make them deaf.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) watchTerminationSignals();
    const char* display = displayName();
    bool started = false;
    {
        // A server's refusal is written on standard error by xcb, for the
        // probe as for SDL's own connection.
        QuietStandardError quiet;
        // Held until SDL's video has started, its connection open.
        std::optional<DisplayProbe> probe;
        if (display != nullptr && *display != '\0' && triesX11(drivers)) {
            probe.emplace(display, kAnswerLimit);
            if (!probe->answered()) {
                error = noAnswer();
                return false;
            }
        }
        if (!asked.empty()) {
            started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        } else if (!drivers.empty()) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
            started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        }
    }
    if (!started) error = noDisplay(asked.empty() ? nullptr : asked.c_str());
    return started;
}

}  // namespace lime
