/*
 * Receives every back-end event in handleEvent. Ready creates the stage and runs onLoaded. Poll
 * fires due timers, checks sound channels and, when a frame is due, broadcasts enterFrame and
 * renders. Input is translated and dispatched on the stage. Every event returns the milliseconds
 * until the back end should poll again. All state lives in the single RuntimeState from
 * runtimeState(), and user callbacks run through guard, so an escaping failure reaches
 * Lib::rethrow.
 */
#include "platform/system/Runtime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/media/SoundChannel.h"
#include "platform/native/Native.h"
#include "platform/render/RenderContext.h"
#include "platform/system/Lib.h"
#include "platform/system/RuntimeState.h"
#include "platform/system/System.h"
#include "platform/utils/Timer.h"

namespace platform {

// A function-local static is built on the first call and shared by every caller.
RuntimeState& runtimeState() {
    static RuntimeState state;
    return state;
}

namespace {

constexpr int kKeyEnter = 13;

// Children before their container, the stage last.
void collectPostOrder(const std::shared_ptr<DisplayObject>& object,
                      std::vector<std::shared_ptr<DisplayObject>>& out) {
    // Post-order: a stage holding A, which holds a1, and then B, yields a1, A, B, stage.
    if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(object)) {
        for (const auto& child : container->children()) collectPostOrder(child, out);
    }
    out.push_back(object);
}

void dispatchOnStage(Event& event) {
    // Input that arrives before the stage exists is dropped.
    if (auto stage = runtimeState().stage) stage->dispatchEvent(event);
}

double frameInterval() {
    const double rate = runtimeState().frameRate;
    // A non-positive rate falls back to 60; a rate of 30 gives 33.33 ms.
    return 1000.0 / (rate > 0 ? rate : 60.0);
}

double untilNextPoll() {
    const RuntimeState& state = runtimeState();
    const double now = Runtime::now();
    double next = Timer::nextDue();
    if (state.stage) next = std::min(next, Runtime::nextFrameTime());
    // With no timer due and no stage, the back end is asked to poll again in 100 ms; an overdue
    // time gives 0, not a negative wait.
    if (next == std::numeric_limits<double>::infinity()) return 100.0;
    return std::max(0.0, next - now);
}

void checkChannels() {
    auto& channels = runtimeState().channels;
    // A completion handler may start new sounds: those wait for the next poll.
    const size_t watched = channels.size();
    // The loop indexes and copies each pointer because checkComplete may append to the vector,
    // which would invalidate iterators, and the copy keeps the channel alive meanwhile.
    for (size_t i = 0; i < watched; ++i) {
        const auto channel = channels[i];
        channel->checkComplete();
    }
    // The sweep runs over the whole vector, so a newly added channel that is not playing is also
    // dropped.
    channels.erase(std::remove_if(channels.begin(), channels.end(),
                                  [](const auto& channel) { return !channel->playing(); }),
                   channels.end());
}

double poll() {
    RuntimeState& state = runtimeState();
    const double now = Runtime::now();
    // Each step has its own guard, so if a listener prevents the default in rethrow, the later
    // steps still run.
    Runtime::guard([now] { Timer::fireDue(now); });
    Runtime::guard(checkChannels);
    if (state.stage && !state.closeRequested && now >= Runtime::nextFrameTime()) {
        Runtime::guard(Runtime::broadcastFrame);
        // A close asked for during the broadcast skips this frame's render.
        if (!state.closeRequested) Runtime::guard(Runtime::render);
        state.lastFrame = now;
        // Frames keep to a grid of whole intervals, so the rate does not
        // drift; missed frames are dropped, not caught up, and the grid
        // starts again from this one.
        const double interval = frameInterval();
        state.nextFrame += interval;
        // With an interval of 16.67, nextFrame 100 and now 150, 116.67 is already past, so the
        // next frame is set to 166.67.
        if (state.nextFrame <= now) state.nextFrame = now + interval;
    }
    return untilNextPoll();
}

void keyEvent(const LimeEvent& native, const std::string& type) {
    int code = native.keyCode;
    // Codes 96 to 122 lose 32, so 97 becomes 65.
    if (code >= 96 && code <= 122) code -= 32;
    const bool alt = (native.modifiers & LIME_MOD_ALT) != 0;
    // Alt+Enter toggles full screen before dispatch, and the key event is still sent.
    if (type == KeyboardEvent::KEY_DOWN && alt && code == kKeyEnter && runtimeState().stage) {
        auto stage = runtimeState().stage;
        stage->setDisplayState(stage->displayState() == StageDisplayState::FULL_SCREEN
                                   ? StageDisplayState::NORMAL
                                   : StageDisplayState::FULL_SCREEN);
    }
    KeyboardEvent event(type, code, alt, (native.modifiers & LIME_MOD_CTRL) != 0,
                        (native.modifiers & LIME_MOD_SHIFT) != 0);
    dispatchOnStage(event);
}

void mouseEvent(const LimeEvent& native, bool down) {
    RuntimeState& state = runtimeState();
    // A non-primary press is ignored; its release is sent as middleClick for the middle button and
    // rightClick for any other.
    if (native.button != LIME_BUTTON_PRIMARY) {
        if (down) return;
        MouseEvent other(native.button == LIME_BUTTON_MIDDLE ? "middleClick" : "rightClick",
                         native.x, native.y);
        dispatchOnStage(other);
        return;
    }
    MouseEvent event(down ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP, native.x, native.y);
    dispatchOnStage(event);
    // A click needs a primary press seen first, and it carries the release position; a release
    // with no press gives only mouseUp.
    if (down) {
        state.primaryDown = true;
    } else if (state.primaryDown) {
        state.primaryDown = false;
        MouseEvent click(MouseEvent::CLICK, native.x, native.y);
        dispatchOnStage(click);
    }
}

void stageReady(int width, int height) {
    RuntimeState& state = runtimeState();
    state.stage = std::make_shared<Stage>(width, height);
    state.stage->setFrameRate(state.frameRate);
    state.stage->setColor(state.color);
    state.stage->onQuit = [] { Lib::close(); };
    // A root clip made before the window existed is attached here.
    if (state.current) state.stage->addChildAt(state.current, 0);
    // The first frame is due at once.
    state.nextFrame = Runtime::now();
    if (state.onLoaded) Runtime::guard(state.onLoaded);
}

}  // namespace

int Runtime::runEntry(int argc, char** argv, const std::function<void()>& main,
                      bool loadLibrary) {
    // The program name is skipped; argc 0 gives an empty list, not an out-of-range start.
    System::setArgs(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    try {
        if (loadLibrary) native::load("lime");
        LIME(lime_version)();
        main();
    } catch (const std::exception& failure) {
        // Unlike rethrow, this path writes to standard output and returns 255 instead of ending
        // the process.
        const std::string line = "Error : " + failureText(failure) + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
        return 255;
    } catch (...) {
        std::printf("Error : \n");
        std::fflush(stdout);
        return 255;
    }
    // This is the code System::exit stored, or 0.
    return runtimeState().exitCode;
}

void Runtime::guard(const std::function<void()>& callback) {
    try {
        callback();
    } catch (const std::exception& failure) {
        Lib::rethrow(failureText(failure));
    } catch (...) {
        // A thrown value that is not a std::exception is reported with empty text.
        Lib::rethrow("");
    }
}

double Runtime::handleEvent(void*, const LimeEvent* event) {
    RuntimeState& state = runtimeState();
    switch (event->type) {
        case LIME_EVENT_READY: stageReady(event->width, event->height); break;
        // Poll returns its own delay after its work is done.
        case LIME_EVENT_POLL: return poll();
        case LIME_EVENT_KEY_DOWN:
            guard([event] { keyEvent(*event, KeyboardEvent::KEY_DOWN); });
            break;
        case LIME_EVENT_KEY_UP: guard([event] { keyEvent(*event, KeyboardEvent::KEY_UP); }); break;
        case LIME_EVENT_MOUSE_DOWN: guard([event] { mouseEvent(*event, true); }); break;
        case LIME_EVENT_MOUSE_UP: guard([event] { mouseEvent(*event, false); }); break;
        case LIME_EVENT_RESIZE:
            // The capture by reference holds because guard runs the lambda before returning.
            if (state.stage) guard([&] { state.stage->resize(event->width, event->height); });
            break;
        case LIME_EVENT_QUIT:
            if (state.stage && state.stage->onQuit) guard(state.stage->onQuit);
            break;
        default: break;
    }
    return untilNextPoll();
}

double Runtime::now() {
    // The back end's clock is used when the table provides one; otherwise a steady clock counts
    // from the first time it is used here.
    if (const auto clock = native::api().lime_time_ms) return clock();
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double Runtime::nextFrameTime() {
    // A frame that came late is followed by the next on the grid, but never
    // sooner than half an interval after it: no two frames in a burst.
    const RuntimeState& state = runtimeState();
    // With an interval of 16.67, lastFrame 150 and nextFrame 152, the next frame waits until
    // 158.33.
    return std::max(state.nextFrame, state.lastFrame + frameInterval() / 2);
}

std::shared_ptr<Stage> Runtime::stage() { return runtimeState().stage; }

void Runtime::broadcastFrame() {
    RuntimeState& state = runtimeState();
    auto stage = state.stage;
    if (!stage) return;
    // The list of the frame's objects is kept from frame to frame (emptied
    // after use), so a frame allocates none.
    std::vector<std::shared_ptr<DisplayObject>>& objects = state.frameObjects;
    objects.clear();
    // The list is a snapshot: objects added during dispatch wait for the next frame, and objects
    // removed meanwhile still get this frame's event.
    collectPostOrder(stage, objects);
    for (const auto& object : objects) {
        if (!object->hasEventListener(Event::ENTER_FRAME)) continue;
        // Each listener gets its own fresh event object.
        Event event(Event::ENTER_FRAME);
        object->dispatchEvent(event);
    }
    // Objects taken off the stage during the frame go when nothing else holds them.
    objects.clear();
}

void Runtime::render() {
    if (auto stage = runtimeState().stage) RenderContext::renderStage(*stage);
}

void Runtime::watchChannel(const std::shared_ptr<SoundChannel>& channel) {
    runtimeState().channels.push_back(channel);
}

// The whole state is replaced, including channels, arguments, the exit code and the callback.
void Runtime::reset() { runtimeState() = RuntimeState(); }

void Runtime::createWindow(std::function<void()> onLoaded, int width, int height,
                           double frameRate, int color, int flags, const std::string& title) {
    RuntimeState& state = runtimeState();
    state.onLoaded = std::move(onLoaded);
    state.frameRate = frameRate;
    state.color = color;
    // The back end runs its loop inside this call, feeding events to handleEvent until it stops.
    LIME(lime_create_main_frame)(&Runtime::handleEvent, nullptr, width, height, flags,
                                 title.c_str());
    // No window was opened: a failure before the back end took over.
    if (!state.stage) {
        const auto error = native::api().lime_error;
        const char* text = error != nullptr ? error() : nullptr;
        // The back end's error text is used when it has one.
        throw Error(text != nullptr ? text : "Could not open the window");
    }
}

void Runtime::requestClose() {
    // The flag is set first, so polls after this point draw no more frames even if the back end
    // keeps polling.
    runtimeState().closeRequested = true;
    if (const auto close = native::api().lime_close) close();
}

int Runtime::exitCode() { return runtimeState().exitCode; }

void Runtime::setExitCode(int code) { runtimeState().exitCode = code; }

}  // namespace platform
