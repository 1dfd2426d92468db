/*
 * Drives the headless back end as a test harness. The constructor and destructor both reset
 * Runtime and Assets, so each app begins and ends with fresh program state, and binding the back
 * end clears its clock, counters and handler. Every input method fills a zeroed LimeEvent and
 * sends it through HeadlessBackend::send. Until start() has made the main frame and stored the
 * platform's handler, those sends go nowhere.
 */
#include "platform/headless/HeadlessApp.h"

#include "platform/assets/Assets.h"
#include "platform/native/Native.h"
#include "platform/system/Lib.h"
#include "platform/system/Runtime.h"

namespace platform {

HeadlessApp::HeadlessApp(int width, int height) {
    Runtime::reset();
    Assets::reset();
    HeadlessBackend::bind(width, height);
}

HeadlessApp::~HeadlessApp() {
    Runtime::reset();
    Assets::reset();
    native::unbind();
}

void HeadlessApp::start(std::function<void()> onStageReady, int flags) {
    Lib::create(std::move(onStageReady), 810, 520, 60.0, 0x000000, flags, "Quolm");
}

std::shared_ptr<Stage> HeadlessApp::stage() const { return Runtime::stage(); }

void HeadlessApp::frame(int count) {
    for (int i = 0; i < count; ++i) {
        // The clock only moves forward: if a test has already advanced past the next frame's time,
        // the clock stays where it is and the poll still runs.
        if (HeadlessBackend::time < Runtime::nextFrameTime()) {
            HeadlessBackend::time = Runtime::nextFrameTime();
        }
        LimeEvent poll{};
        poll.type = LIME_EVENT_POLL;
        HeadlessBackend::send(poll);
    }
}

// Unlike frame, the clock moves by exactly `ms` whether or not a frame is due.
void HeadlessApp::advance(double ms) {
    HeadlessBackend::time += ms;
    LimeEvent poll{};
    poll.type = LIME_EVENT_POLL;
    HeadlessBackend::send(poll);
}

namespace {
void sendKey(int type, int keyCode, int modifiers) {
    LimeEvent event{};
    event.type = type;
    event.keyCode = keyCode;
    event.modifiers = modifiers;
    HeadlessBackend::send(event);
}

void sendMouse(int type, double x, double y, int button) {
    LimeEvent event{};
    event.type = type;
    event.x = x;
    event.y = y;
    event.button = button;
    HeadlessBackend::send(event);
}
}  // namespace

void HeadlessApp::keyDown(int keyCode, int modifiers) {
    sendKey(LIME_EVENT_KEY_DOWN, keyCode, modifiers);
}

void HeadlessApp::keyUp(int keyCode, int modifiers) { sendKey(LIME_EVENT_KEY_UP, keyCode, modifiers); }

void HeadlessApp::click(double x, double y) {
    // Both halves use the same point and the default button 0.
    mouseDown(x, y);
    mouseUp(x, y);
}

void HeadlessApp::mouseDown(double x, double y, int button) {
    sendMouse(LIME_EVENT_MOUSE_DOWN, x, y, button);
}

void HeadlessApp::mouseUp(double x, double y, int button) {
    sendMouse(LIME_EVENT_MOUSE_UP, x, y, button);
}

void HeadlessApp::resize(int width, int height) {
    // The size is stored first because leaving full screen later reports windowWidth and
    // windowHeight, so the window returns to this size.
    HeadlessBackend::windowWidth = width;
    HeadlessBackend::windowHeight = height;
    LimeEvent event{};
    event.type = LIME_EVENT_RESIZE;
    event.width = width;
    event.height = height;
    HeadlessBackend::send(event);
}

void HeadlessApp::quit() {
    LimeEvent event{};
    event.type = LIME_EVENT_QUIT;
    HeadlessBackend::send(event);
}

}  // namespace platform
