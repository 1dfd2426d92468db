// HeadlessApp.h — a program run without a window, frame by frame: what the
// tests drive the platform and the game with.
//
//   HeadlessApp app(810, 520);
//   app.start([] { ... build the scene ... });
//   app.keyDown(32);
//   app.frame(10);
#pragma once

#include <functional>
#include <memory>

#include "platform/headless/HeadlessBackend.h"

namespace platform {

class Stage;

class HeadlessApp {
public:
    // Forgets any earlier program state and binds the headless back end with
    // a window of this client size.
    explicit HeadlessApp(int width = 810, int height = 520);
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    // Lib::create with the game's window request; `onStageReady` runs inside it.
    void start(std::function<void()> onStageReady = {}, int flags = 14);

    std::shared_ptr<Stage> stage() const;

    // Moves the clock to the next frame's time and polls: timers due by then
    // fire, one "enterFrame" broadcast goes out and the stage is drawn.
    void frame(int count = 1);
    // Moves the clock on and polls once (timers; a frame if one is due).
    void advance(double ms);

    void keyDown(int keyCode, int modifiers = 0);
    void keyUp(int keyCode, int modifiers = 0);
    // A press and release of the primary button at window pixel (x, y).
    void click(double x, double y);
    void mouseDown(double x, double y, int button = 0);
    void mouseUp(double x, double y, int button = 0);
    void resize(int width, int height);
    void quit();
};

}  // namespace platform
