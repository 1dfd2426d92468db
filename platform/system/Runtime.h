// Runtime.h — the platform's side of the event loop. The back end owns the
// loop and sends every event here; the runtime fires due timers, watches
// channels, sends the frame broadcast when a frame is due, draws the stage,
// and routes input to the stage. Not for game code.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/native/NativeApi.h"

namespace platform {

class SoundChannel;
class Stage;

class Runtime {
public:
    // The process entry's guard: stores the arguments, binds the lime library
    // (unless `loadLibrary` is false: the caller bound a table already),
    // makes the first native call and runs `main`. A failure that escapes
    // prints "Error : <text>\n" on standard output and gives 255; otherwise
    // gives the exit code asked for through System::exit (0 by default).
    static int runEntry(int argc, char** argv, const std::function<void()>& main,
                        bool loadLibrary = true);

    // Runs a platform callback; a failure that escapes goes to Lib::rethrow.
    static void guard(const std::function<void()>& callback);

    // The back end's event handler (LimeEventHandler).
    static double handleEvent(void* userData, const LimeEvent* event);

    // Milliseconds on the back end's clock (a steady clock without one).
    static double now();
    // When the next frame is due, on that clock: the next time on a grid of
    // whole intervals, but not sooner than half an interval after the last
    // frame.
    static double nextFrameTime();

    static std::shared_ptr<Stage> stage();

    // Sends "enterFrame" to every object on the stage that listens: children
    // before their container, the stage last, over the objects on the stage
    // when the frame began.
    static void broadcastFrame();
    // Draws the display list through the back end.
    static void render();

    // Channels that are playing, checked for completion at each poll.
    static void watchChannel(const std::shared_ptr<SoundChannel>& channel);

    // Forgets the stage, the root container, timers and pending state (tests).
    static void reset();

    // Internal: window creation requested by Lib::create.
    static void createWindow(std::function<void()> onLoaded, int width, int height,
                             double frameRate, int color, int flags, const std::string& title);
    static void requestClose();
    static int exitCode();
    static void setExitCode(int code);
};

}  // namespace platform
