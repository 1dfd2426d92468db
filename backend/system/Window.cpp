// Window.cpp — the window and the one loop of lime.ndll: opens the window
// and the path that draws it (from the platform's flags and the display),
// then waits for events and hands each one to the platform, followed by a
// POLL whose answer says how long the loop may sleep. Input is turned into
// the platform's key codes and buttons here.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "backend/Backend.h"
#include "backend/LimeTesting.h"
#include "backend/cpu/Cpu.h"
#include "backend/media/Media.h"
#include "backend/opengl/OpenGL.h"
#include "backend/system/DisplayLossAtOpening.h"
#include "backend/system/SessionBus.h"
#include "backend/system/System.h"
#include "backend/system/TerminationWatch.h"
#include "backend/system/VideoStart.h"
#include "backend/system/X11Window.h"
#include "platform/native/NativeApi.h"

namespace lime {

// ---------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------

namespace {

// The platform's window flags (Lib::FULLSCREEN ...).
enum WindowFlag {
    kFullscreen = 1,
    kBorderless = 2,
    kResizable = 4,
    kHardware = 8,
};

struct WindowState {
    SDL_Window* window = nullptr;
    LimeEventHandler handler = nullptr;
    void* userData = nullptr;
    bool running = false;
    bool closing = false;
    // The client size last reported to the platform.
    int width = 0;
    int height = 0;
    // Where the window was before it went full screen, to go back there.
    int windowedX = SDL_WINDOWPOS_CENTERED;
    int windowedY = SDL_WINDOWPOS_CENTERED;
    int windowedWidth = 0;
    int windowedHeight = 0;
    // Full screen without a window manager: the window fills the screen,
    // which SDL does not count as full screen.
    bool screenFilled = false;
    // Why the last lime_create_main_frame opened no window.
    std::string error;
    std::string appName;
};

// ---------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------

// Multisampling asked for on graphics hardware.
constexpr int kSamples = 4;
// The longest sleep before polling the platform anyway.
constexpr double kLongestWaitMs = 1000.0;

WindowState& state() {
    static WindowState* s = new WindowState();
    return *s;
}

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

double send(const LimeEvent& event) {
    WindowState& s = state();
    return s.handler(s.userData, &event);
}

void clientSize(int* width, int* height) {
    if (const DrawingPath* path = drawingPath()) {
        path->outputSize(width, height);
        if (*width > 0 && *height > 0) return;
    }
    SDL_GetWindowSize(state().window, width, height);
}

// Tells the platform when the client size moved (a resize by the user or a
// switch to or from full screen).
void reportSize() {
    WindowState& s = state();
    int width = 0, height = 0;
    clientSize(&width, &height);
    if (width == s.width && height == s.height) return;
    s.width = width;
    s.height = height;
    LimeEvent event{};
    event.type = LIME_EVENT_RESIZE;
    event.width = width;
    event.height = height;
    send(event);
}

int keyCode(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_ESCAPE: return 27;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return 13;
        case SDLK_SPACE: return 32;
        case SDLK_LEFT: return 37;
        case SDLK_UP: return 38;
        case SDLK_RIGHT: return 39;
        case SDLK_DOWN: return 40;
        default: break;
    }
    if ((key.sym >= 'a' && key.sym <= 'z') || (key.sym >= '0' && key.sym <= '9')) return key.sym;
    // Every other key gets a code of its own above the character range.
    return 256 + static_cast<int>(key.scancode);
}

int modifiers(Uint16 mod) {
    int out = 0;
    if (mod & KMOD_SHIFT) out |= LIME_MOD_SHIFT;
    if (mod & KMOD_CTRL) out |= LIME_MOD_CTRL;
    if (mod & KMOD_ALT) out |= LIME_MOD_ALT;
    return out;
}

void dispatch(const SDL_Event& e) {
    LimeEvent event{};
    switch (e.type) {
        case SDL_QUIT: event.type = LIME_EVENT_QUIT; break;
        case SDL_WINDOWEVENT: reportSize(); return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            event.type = e.type == SDL_KEYDOWN ? LIME_EVENT_KEY_DOWN : LIME_EVENT_KEY_UP;
            event.keyCode = keyCode(e.key.keysym);
            event.modifiers = modifiers(e.key.keysym.mod);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            switch (e.button.button) {
                case SDL_BUTTON_LEFT: event.button = LIME_BUTTON_PRIMARY; break;
                case SDL_BUTTON_MIDDLE: event.button = LIME_BUTTON_MIDDLE; break;
                case SDL_BUTTON_RIGHT: event.button = LIME_BUTTON_SECONDARY; break;
                default: return;
            }
            event.type = e.type == SDL_MOUSEBUTTONDOWN ? LIME_EVENT_MOUSE_DOWN : LIME_EVENT_MOUSE_UP;
            // Window coordinates to client pixels (they differ on high-density screens).
            int windowWidth = 0, windowHeight = 0, pixelWidth = 0, pixelHeight = 0;
            SDL_GetWindowSize(state().window, &windowWidth, &windowHeight);
            clientSize(&pixelWidth, &pixelHeight);
            const double sx = windowWidth > 0 ? static_cast<double>(pixelWidth) / windowWidth : 1.0;
            const double sy = windowHeight > 0 ? static_cast<double>(pixelHeight) / windowHeight : 1.0;
            event.x = e.button.x * sx;
            event.y = e.button.y * sy;
            break;
        }
        default: return;
    }
    send(event);
}

// Sleeps until an event arrives or `ms` have passed. SDL waits in whole
// milliseconds, so the last fraction is slept precisely instead: a frame due
// in 16.7 ms comes in 16.7 ms, not 16 or 17.
bool waitForEvent(double ms, SDL_Event* e) {
    if (SDL_PollEvent(e)) return true;
    if (!(ms > 0)) return false;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double, std::milli>(std::min(ms, kLongestWaitMs));
    for (;;) {
        const double remaining = std::chrono::duration<double, std::milli>(deadline - Clock::now()).count();
        if (remaining <= 0) return false;
        if (remaining >= 2.0) {
            if (SDL_WaitEventTimeout(e, static_cast<int>(remaining) - 1)) return true;
            continue;
        }
        std::this_thread::sleep_until(deadline);
        return SDL_PollEvent(e) != 0;
    }
}

// Where a window goes: centred at its asked size, or over the whole screen.
struct Placement {
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
    int width = 0;
    int height = 0;
};

// Whether a window manager runs that takes full-screen requests. SDL asks
// one and waits for its answer; where none runs (a kiosk, a test server) it
// would wait for nothing. Every window manager redirects the root window's
// children, and one that takes such requests names itself on the root.
bool fullScreenManagerRuns(SDL_Window* window) {
    Display* display = nullptr;
    if (!x11WindowOf(window, &display)) return true;
    const ::Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, root, &attributes)) return false;
    if ((attributes.all_event_masks & SubstructureRedirectMask) == 0) return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data);
    if (data != nullptr) XFree(data);
    return status == Success && items > 0;
}

// Without a window manager the window takes the screen's place and size
// itself, at once: nobody else would give them. Where it went is left in `at`.
void fillScreen(SDL_Window* window, Placement* at = nullptr) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &bounds) != 0) return;
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
    state().screenFilled = true;
    if (at != nullptr) *at = {bounds.x, bounds.y, bounds.w, bounds.h};
}

void enterFullscreen(SDL_Window* window) {
    if (fullScreenManagerRuns(window)) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        fillScreen(window);
    }
}

// True when OpenGL is drawn by the CPU (Mesa's llvmpipe and its kind).
bool openGLOnTheCpu() {
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const char* name = getString != nullptr ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (name == nullptr) return false;
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (std::strstr(name, cpu) != nullptr) return true;
    }
    return false;
}

// Whether the display has graphics hardware to draw with, asked of the X
// server without loading any OpenGL driver: a server that offers direct
// rendering (DRI3, DRI2, or NVIDIA's own) has it; Xvfb, VNC and their kind
// do not. Other video drivers than X11 are taken to have it.
bool offersDirectRendering(SDL_Window* window) {
    Display* display = nullptr;
    if (!x11WindowOf(window, &display)) return true;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(display, extension, &opcode, &event, &error)) return true;
    }
    return false;
}

SDL_Window* makeWindow(const char* title, const Placement& at, Uint32 flags) {
    return SDL_CreateWindow(title, at.x, at.y, at.width, at.height, flags);
}

bool usePath(const DrawingPath& path) {
    if (!path.open(state().window)) return false;
    setDrawingPath(&path);
    return true;
}

// An OpenGL window on the renderer path, with multisampling where the
// hardware draws (it costs a CPU more than the rest of the frame). Unless
// OpenGL is asked for by name, OpenGL that turns out to run on the CPU
// gives way to the CPU path.
bool openOpenGL(const char* title, const Placement& at, Uint32 windowFlags, bool hardware, bool asked) {
    WindowState& s = state();
    for (const int samples : {hardware ? kSamples : 0, 0}) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        s.window = makeWindow(title, at, windowFlags | SDL_WINDOW_OPENGL);
        if (s.window != nullptr) {
            if (usePath(rendererPath())) {
                if (asked || !openGLOnTheCpu()) return true;
                rendererPath().close();
                setDrawingPath(nullptr);
                SDL_DestroyWindow(s.window);
                s.window = nullptr;
                break;
            }
            SDL_DestroyWindow(s.window);
            s.window = nullptr;
        }
        if (samples == 0) break;
    }
    SDL_GL_ResetAttributes();
    return false;
}

// Opens the window and the path that draws it. LIME_RENDERER=cpu or
// LIME_RENDERER=opengl chooses the path; otherwise a HARDWARE window draws
// with OpenGL where the display has graphics hardware and on the CPU
// elsewhere, and every other window draws on the CPU.
bool openWindow(int width, int height, int flags, const char* title) {
    WindowState& s = state();
    // Hidden until its path is settled: a window made again must not flash up twice.
    Uint32 windowFlags = SDL_WINDOW_HIDDEN;
    if (flags & kBorderless) windowFlags |= SDL_WINDOW_BORDERLESS;
    if (flags & kResizable) windowFlags |= SDL_WINDOW_RESIZABLE;
    const char* asked = std::getenv("LIME_RENDERER");
    const bool askedCpu = asked != nullptr && std::strcmp(asked, "cpu") == 0;
    const bool askedOpenGL = asked != nullptr && std::strcmp(asked, "opengl") == 0;

    Placement at{.width = width, .height = height};
    s.screenFilled = false;
    s.window = makeWindow(title, at, windowFlags);
    if (s.window == nullptr) return false;
    // Full screen without a window manager: the screen is taken while the
    // window is hidden, before its path makes images of the size it shows.
    if ((flags & kFullscreen) && !fullScreenManagerRuns(s.window)) fillScreen(s.window, &at);
    const bool hardware = offersDirectRendering(s.window);
    const bool openGL = askedOpenGL || (!askedCpu && (flags & kHardware) && hardware);
    if (openGL) {
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        if (openOpenGL(title, at, windowFlags, hardware, askedOpenGL)) {
            SDL_ShowWindow(s.window);
            return true;
        }
        s.window = makeWindow(title, at, windowFlags);
        if (s.window == nullptr) return false;
    }
    if (usePath(cpuPath())) {
        SDL_ShowWindow(s.window);
        return true;
    }
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    return false;
}

void closeWindow() {
    WindowState& s = state();
    if (const DrawingPath* path = drawingPath()) path->close();
    setDrawingPath(nullptr);
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    s.screenFilled = false;
}

// The sound device may be opening on its thread: SDL's subsystems start one at a time.
bool initVideo(std::string& error) {
    std::lock_guard<std::mutex> lock(sdlInitLock());
    return startVideo(error);
}

void runLoop() {
    WindowState& s = state();
    double wait = 0.0;
    {
        LimeEvent poll{};
        poll.type = LIME_EVENT_POLL;
        wait = send(poll);
    }
    SDL_Event e;
    while (!s.closing) {
        if (waitForEvent(wait, &e)) {
            dispatch(e);
            while (!s.closing && SDL_PollEvent(&e)) dispatch(e);
        }
        if (s.closing) break;
        reportSize();
        if (s.closing) break;
        LimeEvent poll{};
        poll.type = LIME_EVENT_POLL;
        wait = send(poll);
    }
}

}  // namespace

}  // namespace lime

// ---------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------

using namespace lime;

LIME_EXPORT int lime_version(void) { return 1; }

LIME_EXPORT void lime_set_package(const char*, const char* file, const char*, const char*) {
    // The sound server lists the game under its name.
    state().appName = file != nullptr ? file : "";
    if (!state().appName.empty()) SDL_SetHint(SDL_HINT_APP_NAME, state().appName.c_str());
}

LIME_EXPORT void lime_create_main_frame(LimeEventHandler handler, void* userData, int width,
                                        int height, int flags, const char* title) {
    WindowState& s = state();
    s.error.clear();
    if (handler == nullptr) {
        s.error = "No event handler";
        return;
    }
    if (s.running) {
        s.error = "The window is open already";
        return;
    }
    // Before any thread of ours runs: it may set the environment, which no
    // other thread may be reading then.
    spareHopelessBusLookup();
    // The window's first frame shows text: its faces are found meanwhile.
    findFacesSoon();
    {
        // Whatever stops the window from opening ends in a failed start's line.
        DisplayLossAtOpening lostDisplay;
        if (!initVideo(s.error)) return;
        if (!openWindow(std::max(width, 1), std::max(height, 1), flags, title != nullptr ? title : "")) {
            s.error = std::string("Could not open the window: ") + SDL_GetError();
            return;
        }
        // A window manager makes the window full screen once it is shown: asked
        // for before, it would keep its first size under some.
        if ((flags & kFullscreen) && !s.screenFilled) enterFullscreen(s.window);
    }
    // Key presses are all the game reads; no text input or input method.
    SDL_StopTextInput();
    s.windowedX = s.windowedY = SDL_WINDOWPOS_CENTERED;
    s.windowedWidth = std::max(width, 1);
    s.windowedHeight = std::max(height, 1);
    s.handler = handler;
    s.userData = userData;
    s.running = true;
    s.closing = false;
    clientSize(&s.width, &s.height);

    LimeEvent ready{};
    ready.type = LIME_EVENT_READY;
    ready.width = s.width;
    ready.height = s.height;
    send(ready);
    if (!s.closing) runLoop();

    stopBackgroundDecoding();
    closeAudio();
    closeWindow();
    s.running = false;
    s.closing = false;
    s.handler = nullptr;
    noteLoopEnded();
}

LIME_EXPORT const char* lime_error(void) {
    return state().error.empty() ? nullptr : state().error.c_str();
}

LIME_EXPORT void lime_close(void) { state().closing = true; }

LIME_EXPORT double lime_time_ms(void) {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

LIME_EXPORT int lime_stage_get_fullscreen(void) {
    const WindowState& s = state();
    if (s.window == nullptr) return 0;
    return s.screenFilled || (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN) != 0 ? 1 : 0;
}

LIME_EXPORT void lime_stage_set_fullscreen(int fullscreen) {
    WindowState& s = state();
    if (s.window == nullptr || (fullscreen != 0) == (lime_stage_get_fullscreen() != 0)) return;
    // The new size reaches the platform as a RESIZE from the loop.
    if (fullscreen) {
        SDL_GetWindowPosition(s.window, &s.windowedX, &s.windowedY);
        SDL_GetWindowSize(s.window, &s.windowedWidth, &s.windowedHeight);
        enterFullscreen(s.window);
        return;
    }
    s.screenFilled = false;
    SDL_SetWindowFullscreen(s.window, 0);
    // Without a window manager nothing else would give the window its size back.
    SDL_SetWindowSize(s.window, s.windowedWidth, s.windowedHeight);
    SDL_SetWindowPosition(s.window, s.windowedX, s.windowedY);
}

LIME_EXPORT void* lime_test_window(void) { return state().window; }
