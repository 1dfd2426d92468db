// lime.ndll's window and loop under a private X server: the window the flags
// ask for, the path that draws it, input turned into the platform's codes,
// full screen on Alt+Enter, frame pacing without a busy loop, and the end of
// the loop on a quit.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/Stage.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/Listener.h"
#include "platform/events/MouseEvent.h"
#include "platform/system/Lib.h"
#include "platform/system/Runtime.h"
#include "tests/backend/LimeLibrary.h"
#include "tests/backend/XServer.h"

using namespace platform;
using namespace backendtest;

namespace {

// Opens a window through Lib.create; `ready` runs in the start-up callback,
// `frame` at every frame broadcast (from 1) until it returns false.
void runWindow(int flags, int width, int height, const std::string& title,
               const std::function<void(Stage&)>& ready,
               const std::function<bool(int, Stage&)>& frame) {
    // Both steps must succeed before a window is opened. An ASSERT in a void function returns from
    // runWindow at once, so the caller's captured results keep their initial values and its checks
    // fail there.
    ASSERT_TRUE(startXServer());
    ASSERT_TRUE(loadLime());
    // Reset before and after the run, so each test's window starts and ends on the same Runtime
    // state.
    Runtime::reset();
    // Captured by reference in the frame listener and pre-incremented, so the first broadcast
    // passes 1. With `frame < 2`, frame 1 goes on and frame 2 closes, which gives two frames.
    int count = 0;
    // The tests read their results after runWindow returns, so they rely on Lib::create running
    // the loop until Lib::close. The lambdas capture locals of this frame by reference, which
    // holds only while the call lasts.
    Lib::create(
        [&] {
            // The stage is taken inside the start-up callback, where Runtime already has one.
            Stage& stage = *Runtime::stage();
            ready(stage);
            // Added after `ready`, so listeners that `ready` adds on the same stage are registered
            // first.
            stage.addEventListener(Event::ENTER_FRAME, Listener([&](Event&) {
                                       // Closing from inside the listener ends the loop after this
                                       // frame's broadcast.
                                       if (!frame(++count, stage)) Lib::close();
                                   }));
        },
        width, height, 60.0, 0x000000, flags, title);
    Runtime::reset();
}

// Puts a synthetic keyboard event in SDL's queue, as if the X server had sent it. Events pushed in
// `ready` are handled by the loop in its first frames.
void pushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    // The state has to agree with the type, since a down event marked as released would not read
    // as a press.
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    // A repeat of 1 marks an auto-repeat of a held key rather than a new press.
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

// Synthetic button event at window pixel (x, y), always a single click.
void pushButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// Whether an OpenGL driver (Mesa's, with its LLVM) is mapped into this process.
bool openGLDriverLoaded() {
    // One line per mapping of the process, with the path of any shared library mapped.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // A line holding any of these substrings counts as a loaded driver.
        for (const char* driver : {"_dri.so", "libLLVM", "libGLX_mesa", "libgallium"}) {
            if (line.find(driver) != std::string::npos) return true;
        }
    }
    return false;
}

// User plus system CPU time of the whole process. For example, 1 s 200000 µs user and 0 s 300000
// µs system give 1.5.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

TEST(Window, TheFlagsMakeABorderlessResizableWindowOfTheClientSize) {
    XWindowInfo seen;
    int stageWidth = 0, stageHeight = 0;
    runWindow(
        Lib::BORDERLESS | Lib::RESIZABLE | Lib::HARDWARE, 810, 520, "Quolm window test",
        [&](Stage& stage) {
            stageWidth = stage.stageWidth();
            stageHeight = stage.stageHeight();
            // The window comes back untyped and is cast to SDL's type to ask SDL for its flags.
            auto* window = static_cast<SDL_Window*>(testEntries().window());
            ASSERT_NE(window, nullptr);
            const Uint32 flags = SDL_GetWindowFlags(window);
            EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
            EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
            EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN);
            EXPECT_STREQ(SDL_GetWindowTitle(window), "Quolm window test");
            // Asks the X server, not SDL, waiting up to 5 s for the window to be viewable. This
            // checks what really reached the display.
            seen = findWindow("Quolm window test", 5000);
        },
        [](int frame, Stage&) { return frame < 2; });
    // Read in `ready`, the stage already has the asked client size.
    EXPECT_EQ(stageWidth, 810);
    EXPECT_EQ(stageHeight, 520);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.width, 810);
    EXPECT_EQ(seen.height, 520);
    EXPECT_TRUE(seen.borderless);
    EXPECT_TRUE(seen.resizable);
}

TEST(Window, ThePathFollowsTheDisplayAndTheSetting) {
    // Xvfb offers no direct rendering: no graphics hardware. The CPU cases
    // come first, so no earlier window of this test has loaded OpenGL; an
    // earlier test of the same process may have (the program run whole).
    struct Case {
        int flags;
        const char* setting;  // LIME_RENDERER, or none
        const char* path;
    };
    // The flags asking for hardware drawing.
    const int hardware = Lib::BORDERLESS | Lib::RESIZABLE | Lib::HARDWARE;
    // Five cases. The first three must choose the CPU path, the last two OpenGL, each once
    // LIME_RENDERER says so.
    for (const Case& c : {Case{hardware, nullptr, "cpu"}, Case{Lib::BORDERLESS, nullptr, "cpu"},
                          Case{hardware, "cpu", "cpu"}, Case{hardware, "opengl", "opengl"},
                          Case{Lib::BORDERLESS, "opengl", "opengl"}}) {
        if (c.setting != nullptr) {
            // The setting is in place before runWindow makes the window.
            setenv("LIME_RENDERER", c.setting, 1);
        } else {
            unsetenv("LIME_RENDERER");
        }
        std::string path, glRenderer;
        int samples = -1;
        // A baseline, because an earlier test in the process may already have mapped the driver.
        // The CPU case compares with it and not with false.
        const bool loadedBefore = openGLDriverLoaded();
        bool driverLoaded = true;
        runWindow(
            c.flags, 320, 200, "Quolm path test",
            [&](Stage&) {
                path = testEntries().rendererName();
                driverLoaded = openGLDriverLoaded();
                // Only an OpenGL window has a context to ask about samples and its renderer.
                if (path != "opengl") return;
                SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
                using GetString = const unsigned char* (*)(unsigned);
                // Looked up through SDL so the test binary needs no link to a GL library. The
                // string read here is the one checked for llvmpipe below.
                const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
                if (getString != nullptr) glRenderer = reinterpret_cast<const char*>(getString(0x1F01));
            },
            [](int frame, Stage&) { return frame < 2; });
        // For example "<flags> -" when no setting is given, which names the failing case in
        // messages.
        const std::string label = std::to_string(c.flags) + " " + (c.setting != nullptr ? c.setting : "-");
        EXPECT_EQ(path, c.path) << label;
        if (path == "cpu") {
            // Deciding on the CPU path loads no OpenGL driver at all.
            EXPECT_EQ(driverLoaded, loadedBefore) << label;
        } else {
            // OpenGL run on the CPU (llvmpipe under Xvfb) gets no multisampling,
            // which would cost more than the whole frame.
            EXPECT_NE(glRenderer.find("llvmpipe"), std::string::npos) << glRenderer;
            // Without a context the value stays -1 and fails this check.
            EXPECT_EQ(samples, 0) << label;
        }
    }
    // Cleared so the tests after this one run without the setting.
    unsetenv("LIME_RENDERER");
}

TEST(Window, AskedForOpenGLWithoutAnyTheCpuPathDraws) {
    // No OpenGL library can be loaded: an OpenGL window cannot be made.
    ASSERT_EQ(setenv("SDL_OPENGL_LIBRARY", "/nonexistent/libGL.so.1", 1), 0);
    // OpenGL is asked for explicitly, so the fallback must happen even against the setting.
    ASSERT_EQ(setenv("LIME_RENDERER", "opengl", 1), 0);
    std::string renderer;
    int frames = 0;
    runWindow(
        Lib::BORDERLESS | Lib::RESIZABLE | Lib::HARDWARE, 300, 200, "Quolm fallback",
        [&](Stage&) { renderer = testEntries().rendererName(); },
        [&](int frame, Stage&) {
            // Holds the last frame number. Reaching 3 shows the loop ran on the CPU path after
            // falling back.
            frames = frame;
            return frame < 3;
        });
    // Both are cleared so later tests load the real library and choose freely.
    unsetenv("SDL_OPENGL_LIBRARY");
    unsetenv("LIME_RENDERER");
    EXPECT_EQ(renderer, "cpu");
    EXPECT_EQ(frames, 3);
}

TEST(Window, AResizedWindowResizesTheStage) {
    std::vector<std::pair<int, int>> sizes;
    runWindow(
        Lib::BORDERLESS | Lib::RESIZABLE | Lib::HARDWARE, 810, 520, "Quolm resize",
        [&](Stage& stage) {
            // Records the stage size at each resize broadcast.
            stage.addEventListener(Event::RESIZE, Listener([&](Event&) {
                                       sizes.emplace_back(stage.stageWidth(), stage.stageHeight());
                                   }));
        },
        [](int frame, Stage&) {
            // Resized at frame 2, which leaves 18 frames for the event. Exactly one entry is
            // expected, so making the window must broadcast no resize of its own.
            if (frame == 2) SDL_SetWindowSize(static_cast<SDL_Window*>(testEntries().window()), 640, 400);
            return frame < 20;
        });
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{640, 400}}));
}

TEST(Window, FullScreenTakesTheDesktopsSize) {
    int stageWidth = 0, stageHeight = 0;
    StageDisplayState state = StageDisplayState::NORMAL;
    runWindow(
        Lib::FULLSCREEN | Lib::BORDERLESS | Lib::RESIZABLE | Lib::HARDWARE, 810, 520, "Quolm full",
        [&](Stage& stage) {
            stageWidth = stage.stageWidth();
            stageHeight = stage.stageHeight();
            state = stage.displayState();
        },
        [](int frame, Stage&) { return frame < 2; });
    // kScreenWidth and kScreenHeight are the size of the Xvfb screen, so full screen takes the
    // whole screen and not the asked 810×520.
    EXPECT_EQ(stageWidth, kScreenWidth);
    EXPECT_EQ(stageHeight, kScreenHeight);
    EXPECT_EQ(state, StageDisplayState::FULL_SCREEN);
}

TEST(Input, KeysArriveWithThePlatformsCodes) {
    struct Key {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        int code;  // as the stage's listeners see it
    };
    // Letters and digits take their upper-case ASCII codes (a is 65), arrows 37 to 40, Escape 27
    // and Space 32. Both Enter keys give 13. Keys outside the table give 256 plus the SDL
    // scancode, so F1 gives 256 + 58 = 314.
    const std::vector<Key> keys = {
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},   {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13}, {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},       {SDLK_UP, SDL_SCANCODE_UP, 38},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},     {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {SDLK_a, SDL_SCANCODE_A, 65},             {SDLK_d, SDL_SCANCODE_D, 68},
        {SDLK_q, SDL_SCANCODE_Q, 81},             {SDLK_s, SDL_SCANCODE_S, 83},
        {SDLK_z, SDL_SCANCODE_Z, 90},             {SDLK_0, SDL_SCANCODE_0, 48},
        {SDLK_9, SDL_SCANCODE_9, 57},             {SDLK_F1, SDL_SCANCODE_F1, 256 + SDL_SCANCODE_F1},
        {SDLK_TAB, SDL_SCANCODE_TAB, 256 + SDL_SCANCODE_TAB},
    };
    // Filled in key-down order and indexed alongside `keys`.
    std::vector<int> downs, ups;
    // Filled in step with `downs`, one entry per key-down.
    std::vector<bool> alts, shifts;
    runWindow(
        Lib::BORDERLESS, 320, 200, "Quolm keys",
        [&](Stage& stage) {
            stage.addEventListener(KeyboardEvent::KEY_DOWN, Listener([&](Event& e) {
                                       auto& key = static_cast<KeyboardEvent&>(e);
                                       downs.push_back(key.keyCode());
                                       alts.push_back(key.altKey());
                                       shifts.push_back(key.shiftKey());
                                   }));
            stage.addEventListener(KeyboardEvent::KEY_UP, Listener([&](Event& e) {
                                       ups.push_back(static_cast<KeyboardEvent&>(e).keyCode());
                                   }));
            // Each key goes down and then up, so `downs[i]` and `ups[i]` both line up with
            // `keys[i]`.
            for (const Key& key : keys) {
                pushKey(SDL_KEYDOWN, key.sym, key.scancode);
                pushKey(SDL_KEYUP, key.sym, key.scancode);
            }
            // A held key repeats as further key-downs; modifiers come along.
            pushKey(SDL_KEYDOWN, SDLK_d, SDL_SCANCODE_D, KMOD_LSHIFT);
            // The second and third downs are repeats. The third carries Left Alt instead of Shift.
            pushKey(SDL_KEYDOWN, SDLK_d, SDL_SCANCODE_D, KMOD_LSHIFT, true);
            pushKey(SDL_KEYDOWN, SDLK_d, SDL_SCANCODE_D, KMOD_LALT, true);
        },
        [](int frame, Stage&) { return frame < 3; });
    // The table's presses plus the three downs of D.
    ASSERT_EQ(downs.size(), keys.size() + 3);
    ASSERT_EQ(ups.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(downs[i], keys[i].code) << SDL_GetKeyName(keys[i].sym);
        EXPECT_EQ(ups[i], keys[i].code) << SDL_GetKeyName(keys[i].sym);
        // The table's keys are pushed with no modifiers.
        EXPECT_FALSE(alts[i]);
    }
    // 68 is D's code in the table, the same for a first press and its repeats.
    for (size_t i = keys.size(); i < downs.size(); ++i) EXPECT_EQ(downs[i], 68);
    EXPECT_TRUE(shifts[keys.size()]);
    EXPECT_TRUE(shifts[keys.size() + 1]);
    EXPECT_TRUE(alts[keys.size() + 2]);
}

TEST(Input, APrimaryClickArrivesAtItsStageCoordinates) {
    std::vector<std::pair<std::string, std::pair<double, double>>> seen;
    runWindow(
        Lib::BORDERLESS, 320, 200, "Quolm clicks",
        [&](Stage& stage) {
            // Each listener holds its own copy of `type`, so a record names the event that fired.
            for (const std::string& type : {MouseEvent::CLICK, MouseEvent::MOUSE_DOWN, std::string("rightClick")}) {
                stage.addEventListener(type, Listener([&seen, type](Event& e) {
                                           auto& mouse = static_cast<MouseEvent&>(e);
                                           seen.push_back({type, {mouse.stageX(), mouse.stageY()}});
                                       }));
            }
            // A right press and release at (10, 20), then a left press and release at (123, 45).
            pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20);
            pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 20);
            pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 123, 45);
            pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 123, 45);
        },
        [](int frame, Stage&) { return frame < 3; });
    using Seen = std::pair<std::string, std::pair<double, double>>;
    // The right button gives only rightClick and no mouseDown. The left gives mouseDown, then
    // click. Stage coordinates equal window pixels here.
    const std::vector<Seen> expected = {
        {"rightClick", {10, 20}}, {MouseEvent::MOUSE_DOWN, {123, 45}}, {MouseEvent::CLICK, {123, 45}}};
    EXPECT_EQ(seen, expected);
}

TEST(Input, AltEnterSwitchesBetweenWindowAndFullScreenAskingNoAbsentWindowManager) {
    // The test's server runs no window manager: one asked would never
    // answer, and SDL would wait for it at every switch.
    struct Case {
        const char* what;
        int flags;
        std::vector<std::pair<int, int>> sizes;  // as the stage's resizes tell them
        std::vector<StageDisplayState> states;
    };
    const int window = Lib::BORDERLESS | Lib::RESIZABLE | Lib::HARDWARE;
    // One case starts in a window and one starts full screen. Each switches twice and ends where
    // it began.
    for (const Case& c :
         {Case{"started in a window", window, {{kScreenWidth, kScreenHeight}, {810, 520}},
               {StageDisplayState::FULL_SCREEN, StageDisplayState::NORMAL}},
          Case{"started full screen", window | Lib::FULLSCREEN, {{810, 520}, {kScreenWidth, kScreenHeight}},
               {StageDisplayState::NORMAL, StageDisplayState::FULL_SCREEN}}}) {
        // Starts the server only on the first call in the process; after that it returns the saved
        // result.
        ASSERT_TRUE(startXServer());
        // Watches the root window for _NET_WM_STATE requests. The count must stay 0.
        WindowManagerRequests requests("_NET_WM_STATE");
        std::vector<std::pair<int, int>> sizes;
        std::vector<StageDisplayState> states;
        runWindow(
            c.flags, 810, 520, "Quolm switch",
            [&](Stage& stage) {
                stage.addEventListener(Event::RESIZE, Listener([&](Event&) {
                                           sizes.emplace_back(stage.stageWidth(), stage.stageHeight());
                                           states.push_back(stage.displayState());
                                       }));
            },
            [](int frame, Stage&) {
                // Alt+Enter at frames 2 and 30. Running to frame 60 leaves time for the second
                // switch's resize to arrive.
                if (frame == 2 || frame == 30) pushKey(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
                return frame < 60;
            });
        // One resize per switch, full screen size and then 810×520 or the reverse, with the
        // display state read at each.
        EXPECT_EQ(sizes, c.sizes) << c.what;
        EXPECT_EQ(states, c.states) << c.what;
        EXPECT_EQ(requests.count(), 0) << c.what;
    }
}

TEST(Loop, FramesComeAtSixtyASecondWithoutABusyCore) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    double cpuAtStart = 0;
    double cpuUsed = 0;
    runWindow(
        Lib::BORDERLESS, 320, 200, "Quolm pacing", [](Stage&) {},
        [&](int frame, Stage&) {
            // Steady-clock time in milliseconds at each frame.
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count());
            // CPU time is measured over frames 5 to 65, which skips start-up.
            if (frame == 5) cpuAtStart = cpuSeconds();
            if (frame == 65) cpuUsed = cpuSeconds() - cpuAtStart;
            return frame < 65;
        });
    // `frame < 65` stops at frame 65, so there is one entry per frame.
    ASSERT_EQ(times.size(), 65u);
    // Sixty frames take a second: the loop wakes for each one, never early
    // (how evenly is for bench_draw to tell; a busy machine may drop one).
    EXPECT_GT(times[64] - times[4], 980.0);
    // A loop that misses its wake-ups would go past 1300 ms.
    EXPECT_LT(times[64] - times[4], 1300.0);
    // Drawing a small window is cheap: the loop sleeps most of the time.
    EXPECT_LT(cpuUsed, 0.4) << "CPU seconds over one second of frames";
}

TEST(Loop, AQuitFromTheSystemEndsTheLoop) {
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    runWindow(
        Lib::BORDERLESS, 320, 200, "Quolm quit",
        [](Stage&) {
            // The quit is queued in `ready`, before any frame broadcast.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        },
        [&](int, Stage&) {
            ++frames;
            // This listener never asks to close, so only the quit can end the loop.
            return true;
        });
    // Five seconds bounds the run, so the quit must end the loop rather than leave it running.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    // The loop stops within at most one broadcast after the quit.
    EXPECT_LE(frames, 1);
    EXPECT_EQ(Runtime::exitCode(), 0);
}
