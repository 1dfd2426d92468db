// The frame broadcast, the frame clock, input routing and timers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/system/Lib.h"
#include "platform/system/Runtime.h"
#include "platform/system/System.h"
#include "platform/utils/Timer.h"

using namespace platform;

namespace {

// Returns a named sprite whose enterFrame listener appends that name to log. The log is captured
// by reference, so it must outlive every frame the sprite sees. The name is captured by copy.
std::shared_ptr<Sprite> listening(const std::string& name, std::vector<std::string>& log) {
    auto sprite = std::make_shared<Sprite>();
    sprite->setName(name);
    sprite->addEventListener(Event::ENTER_FRAME,
                             Listener([&log, name](Event&) { log.push_back(name); }));
    return sprite;
}

}  // namespace

// Each container's children get enterFrame before the container, siblings go in child order, and
// the stage comes last. Traced: arc, then quad's children ballRed and ball, then quad, then the
// stage.
TEST(FrameBroadcast, ChildrenBeforeTheirContainerAndTheStageLast) {
    HeadlessApp app;
    app.start();
    std::vector<std::string> log;
    auto quad = listening("quad", log);
    auto ballRed = listening("ballRed", log);
    auto ball = listening("ball", log);
    quad->addChild(ballRed);
    quad->addChild(ball);
    auto arc = listening("arc", log);
    app.stage()->addChild(arc);
    app.stage()->addChild(quad);
    app.stage()->addEventListener(Event::ENTER_FRAME,
                                  Listener([&log](Event&) { log.push_back("stage"); }));
    app.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"arc", "ballRed", "ball", "quad", "stage"}));
}

TEST(FrameBroadcast, GoesOverTheObjectsOnTheStageWhenTheFrameBegan) {
    HeadlessApp app;
    app.start();
    std::vector<std::string> log;
    auto late = listening("late", log);
    auto early = listening("early", log);
    app.stage()->addChild(early);
    // The stage adds an object during the frame: it gets its first
    // "enterFrame" in the next frame.
    app.stage()->addEventListener(Event::ENTER_FRAME, Listener([&](Event&) {
                                      log.push_back("stage");
                                      // Frame 1 walks the list as it was when the frame began:
                                      // early, then the stage. late is inserted at index 0 during
                                      // the stage's listener, so it is first only in frame 2.
                                      app.stage()->addChildAt(late, 0);
                                  }));
    app.frame(2);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "stage", "late", "early", "stage"}));
}

TEST(FrameClock, MissedFramesAreDroppedNotCaughtUp) {
    HeadlessApp app;
    app.start();
    int frames = 0;
    app.stage()->addEventListener(Event::ENTER_FRAME, Listener([&](Event&) { ++frames; }));
    // Three frames give three listener calls and three draws. A whole second late brings one
    // frame, not sixty. One more millisecond brings none. A further interval brings the next
    // frame. Then 100 one-millisecond polls bring 100 / 16.67 = 6 frames, with ±1 for the edge.
    app.frame(3);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(HeadlessBackend::framesDrawn, 3);
    app.advance(1000);  // a second late: one frame, not sixty
    EXPECT_EQ(frames, 4);
    app.advance(1);
    EXPECT_EQ(frames, 4);
    app.advance(1000.0 / 60);
    EXPECT_EQ(frames, 5);
    // Nor in a quicker pace afterwards: polled every millisecond, the next
    // 100 ms bring the usual six frames.
    for (int ms = 0; ms < 100; ++ms) app.advance(1);
    EXPECT_NEAR(frames - 5, 6, 1);
}

TEST(FrameClock, ALateFrameIsFollowedOnTheGridButNeverInABurst) {
    HeadlessApp app;
    app.start();
    std::vector<double> times;
    app.stage()->addEventListener(Event::ENTER_FRAME,
                                  Listener([&](Event&) { times.push_back(HeadlessBackend::time); }));
    // 16.667 ms between frames at 60 frames per second.
    const double interval = 1000.0 / 60;
    app.frame();
    const double grid = times.back();
    // 12 ms late: the next frame is due on the grid 4.7 ms later, but comes
    // only half an interval after the late one; the one after is on the grid again.
    app.advance(interval + 12);
    // Timeline: the first frame is at grid, and the late one comes at grid + interval + 12. The
    // grid slot grid + 2·interval is only 4.67 ms later. The clock instead waits half an interval,
    // 8.33 ms, so advance(5) brings nothing. The next frame() lands at the late time + 8.33, and
    // the one after returns to grid + 3·interval.
    app.advance(5);
    EXPECT_EQ(times.size(), 2u);
    app.frame();
    app.frame();
    ASSERT_EQ(times.size(), 4u);
    EXPECT_NEAR(times[1], grid + interval + 12, 1e-9);
    EXPECT_NEAR(times[2], times[1] + interval / 2, 1e-9);
    EXPECT_NEAR(times[3], grid + 3 * interval, 1e-9);
}

TEST(FrameClock, LateWakeUpsNeitherSlowNorHurryTheRate) {
    HeadlessApp app;
    app.start();
    int frames = 0;
    app.stage()->addEventListener(Event::ENTER_FRAME, Listener([&](Event&) { ++frames; }));
    // The loop wakes up to 6 ms after each frame is due, in a fixed pattern.
    const double start = HeadlessBackend::time;
    for (int i = 0; HeadlessBackend::time < start + 10000; ++i) {
        // Each wake-up jumps to the later of now and the next due time, plus (i·7 mod 13)·0.5 ms
        // of lateness. That lateness cycles through 0 to 6 ms. Over 10 s, 600 ± 1 frames show the
        // lateness neither loses nor gains frames.
        HeadlessBackend::time = std::max(HeadlessBackend::time, Runtime::nextFrameTime()) + (i * 7 % 13) * 0.5;
        app.advance(0);
    }
    EXPECT_NEAR(frames, 600, 1);
}

TEST(Input, KeysReachTheStageWithLowerCaseLettersRaised) {
    HeadlessApp app;
    app.start();
    std::vector<int> codes;
    app.stage()->addEventListener(KeyboardEvent::KEY_DOWN, Listener([&](Event& e) {
                                      codes.push_back(static_cast<KeyboardEvent&>(e).keyCode());
                                  }));
    // Codes 96 through 122 lose 32, so 97 gives 65 and 96 gives 64. Codes 123 and up, and codes
    // below 96, arrive unchanged.
    for (int code : {97, 113, 122, 96, 123, 65, 32, 27, 37, 10}) app.keyDown(code);
    EXPECT_EQ(codes, (std::vector<int>{65, 81, 90, 64, 123, 65, 32, 27, 37, 10}));
}

TEST(Input, OnlyAPrimaryButtonClickBecomesAClickAtItsCoordinates) {
    HeadlessApp app;
    app.start();
    std::vector<std::pair<double, double>> clicks;
    app.stage()->addEventListener(MouseEvent::CLICK, Listener([&](Event& e) {
                                      auto& mouse = static_cast<MouseEvent&>(e);
                                      clicks.emplace_back(mouse.stageX(), mouse.stageY());
                                  }));
    // Only a primary press and release gives a click, and it keeps fractional coordinates such as
    // 297.5. The secondary pair and the lone release give nothing.
    app.click(297.5, 100);
    app.mouseDown(10, 10, LIME_BUTTON_SECONDARY);
    app.mouseUp(10, 10, LIME_BUTTON_SECONDARY);
    app.mouseUp(5, 5);  // a release without a press
    EXPECT_EQ(clicks, (std::vector<std::pair<double, double>>{{297.5, 100}}));
}

TEST(Input, AltEnterSwitchesFullScreenAndTheStageFollowsTheSize) {
    HeadlessApp app;
    app.start();
    int resizes = 0;
    app.stage()->addEventListener(Event::RESIZE, Listener([&](Event&) { ++resizes; }));
    // Enter without Alt changes nothing. Each Alt+Enter toggles between 810 and 1920 by 1080 and
    // sends one RESIZE event, so two toggles give 2. A resize from the back end also sets the
    // stage size.
    app.keyDown(13);
    EXPECT_EQ(app.stage()->stageWidth(), 810);
    app.keyDown(13, LIME_MOD_ALT);
    EXPECT_EQ(app.stage()->stageWidth(), 1920);
    EXPECT_EQ(app.stage()->stageHeight(), 1080);
    app.keyDown(13, LIME_MOD_ALT);
    EXPECT_EQ(app.stage()->stageWidth(), 810);
    EXPECT_EQ(resizes, 2);
    app.resize(1000, 700);
    EXPECT_EQ(app.stage()->stageHeight(), 700);
}

TEST(Lib, CreatePassesTheWindowRequestAndSystemExitCloses) {
    HeadlessApp app;
    // The three flags combined reach the back end as 14. The title, 60 fps and a black stage color
    // are the defaults. System::exit(0) after start closes the back end.
    app.start({}, Lib::BORDERLESS | Lib::RESIZABLE | Lib::HARDWARE);
    EXPECT_EQ(HeadlessBackend::createFlags, 14);
    EXPECT_EQ(HeadlessBackend::createTitle, "Quolm");
    EXPECT_EQ(app.stage()->frameRate(), 60.0);
    EXPECT_EQ(app.stage()->color(), 0x000000);
    System::exit(0);
    EXPECT_TRUE(HeadlessBackend::closed);
}

TEST(Lib, AQuitFromTheBackEndCloses) {
    HeadlessApp app;
    app.start();
    app.quit();
    EXPECT_TRUE(HeadlessBackend::closed);
}

TEST(Timer, FiresFromThePollAndCatchesUpOneFiringPerPoll) {
    HeadlessApp app;
    app.start();
    Timer timer(2000);
    int fired = 0;
    timer.setRun([&] { ++fired; });
    // The timer has a 2000 ms period, so 1999 ms gives nothing and 2000 gives one firing, with the
    // next due at 4000. At 9000 the firings due at 4000, 6000 and 8000 come one per poll. The
    // advance to 9000 gives 2, the next two polls give 3 and 4, and the third poll finds the next
    // due time at 10000 and fires nothing.
    app.advance(1999);
    EXPECT_EQ(fired, 0);
    app.advance(1);
    EXPECT_EQ(fired, 1);
    app.advance(7000);  // three periods late: one firing now...
    EXPECT_EQ(fired, 2);
    app.advance(0);  // ...and one more per poll until the schedule has caught up
    app.advance(0);
    app.advance(0);
    EXPECT_EQ(fired, 4);
    // After stop, no amount of time brings another firing.
    timer.stop();
    app.advance(10000);
    EXPECT_EQ(fired, 4);
}
