// GameEndToEndTest.cpp — the real quolm-windowed under a private X server,
// played with real key presses and clicks and watched through the screen:
// the help picture over the tunnel, Space starting the run and the score,
// the run left alone ending in the menu with the score it counted, a tile
// starting its level, Space on the menu starting level 1, and Esc ending
// the program.
//
// Screenshots of each step are left in the test's working folder
// (build/tests/e2e) as e2e-*.png.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "tests/backend/ChildProgram.h"
#include "tests/backend/LimeLibrary.h"
#include "tests/backend/MenuScoreBox.h"
#include "tests/backend/XServer.h"
#include "tests/e2e/ScreenReading.h"

namespace {

using e2etest::Area;
using e2etest::Picture;
using e2etest::Screen;

const std::string kTitle = "Quolm";
constexpr Area kWhole{0, 0, 810, 520};
// The menu's score box lies over this corner of the menu picture.
constexpr Area kScoreBox{370, 0, 810, 60};

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Where the menu's score box would end with this text, measured by the
// same lime.ndll.
double scoreBoxEnd(const std::string& text) {
    const auto box = backendtest::menuScoreBox(text);
    return box->x() + box->width();
}

// Where the black score box ends on the screen: along the row just inside
// its top edge, above the glyphs.
int scoreBoxEndShown(const Screen& screen) {
    int end = 370;
    while (end < screen.width && e2etest::colourShare(screen, 0x000000, Area{end, 10, end + 1, 11}, 4) == 1.0) ++end;
    return end;
}

// Looks at the screen every `everyMs` until `seen` holds.
bool waitFor(const std::function<bool(const Screen&)>& seen, int timeoutMs, Screen* last,
             int everyMs = 250) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        *last = Screen::grab(kTitle);
        if (last->width > 0 && seen(*last)) return true;
        sleepMs(everyMs);
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

class EndToEnd : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(backendtest::startXServer());
        ASSERT_TRUE(backendtest::loadLime());
        folder_ = std::filesystem::path(QUOLM_WINDOWED).parent_path().string();
        for (const char* name : {"help.png", "tr.png", "menu.png", "bgt.jpg", "bgt1.jpg", "bgt6.jpg"}) {
            pictures_[name] = Picture::load(folder_ + "/img/" + name);
            ASSERT_GT(pictures_[name].width, 0) << name;
        }
    }

    const Picture& picture(const std::string& name) { return pictures_[name]; }

    bool menuShown(const Screen& screen) {
        return e2etest::overlayShown(screen, picture("menu.png"), kScoreBox) > 0.85;
    }

    // Where the run's translucent blue score begins in one look; over a
    // blue arc the text cannot be seen.
    int scoreLeft(const Screen& screen) {
        return e2etest::translucentTextLeft(screen, picture("bgt.jpg"), 0x0000FF, 0.35,
                                            Area{250, 465, 805, 514});
    }

    // The leftmost of the looks over `ms`: the arcs that hide the text in
    // one look have moved on in another.
    int scoreLeftOver(int ms) {
        int left = 810;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            left = std::min(left, scoreLeft(Screen::grab(kTitle)));
            sleepMs(60);
        }
        return left;
    }

    // The run that a click or key on the menu starts, once it shows.
    Screen nextRun(const std::string& screenshot) {
        Screen screen;
        EXPECT_TRUE(waitFor([&](const Screen& s) { return !menuShown(s); }, 10000, &screen));
        sleepMs(300);
        screen = Screen::grab(kTitle);
        screen.save(screenshot);
        EXPECT_GT(e2etest::overlayShown(screen, picture("tr.png")), 0.9);
        return screen;
    }

    std::string folder_;
    std::map<std::string, Picture> pictures_;
};

TEST_F(EndToEnd, APlayerGoesThroughEveryScreenOfTheGame) {
    backendtest::ChildProgram program(QUOLM_WINDOWED, folder_, {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(backendtest::findWindow(kTitle, 10000).found);

    // The first run behind the help picture: the blue tunnel runs. Much of
    // it lies under the picture's translucent panel.
    Screen screen;
    ASSERT_TRUE(waitFor(
        [&](const Screen& s) {
            return e2etest::overlayShown(s, picture("help.png")) > 0.95 &&
                   e2etest::colourShare(s, 0x0000FF, kWhole) > 0.02;
        },
        20000, &screen));
    screen.save("e2e-1-help.png");
    EXPECT_FALSE(menuShown(screen));
    const int scoreBefore = scoreLeftOver(2500);
    EXPECT_LT(scoreBefore, 700);  // " Score: 0 Level 0/6 " already stands there

    // Space: the help picture goes and the score counts.
    ASSERT_TRUE(backendtest::pressKey(kTitle, XK_space));
    ASSERT_TRUE(waitFor(
        [&](const Screen& s) { return e2etest::overlayShown(s, picture("help.png")) < 0.5; }, 20000,
        &screen));
    screen.save("e2e-2-play.png");

    // Left alone, the ball fades over the gaps and the run ends in the menu
    // with its score box. The run lasts well past its tenth frame (the ball
    // is hurt only once it has landed, and fades over some twenty frames),
    // so the box shows a score of two digits at least: as wide as the box
    // for 10, wider than the one for 0. (The score text of the run itself
    // is the arcs' colour and often lies over them: the box is where the
    // count can always be read.)
    ASSERT_TRUE(waitFor([&](const Screen& s) { return menuShown(s); }, 240000, &screen, 100)) << "no game over";
    sleepMs(300);
    screen = Screen::grab(kTitle);
    screen.save("e2e-3-menu.png");
    EXPECT_GT(e2etest::colourShare(screen, 0x000000, Area{372, 12, 520, 44}, 4), 0.5);
    const int boxEnd = scoreBoxEndShown(screen);
    EXPECT_GE(boxEnd, std::floor(scoreBoxEnd(" Score: 10 Level 0/6 "))) << "the box ends at " << boxEnd;
    EXPECT_GT(boxEnd, scoreBoxEnd(" Score: 0 Level 0/6 ") + 8) << "the box ends at " << boxEnd;

    // The sixth tile: level 6, red arcs over its own background, behind the
    // overlay of runs started from the menu.
    ASSERT_TRUE(backendtest::clickAt(kTitle, 600, 300));
    screen = nextRun("e2e-4-level6.png");
    EXPECT_GT(e2etest::colourShare(screen, 0xFF0000, kWhole), 0.05);
    EXPECT_LT(e2etest::colourShare(screen, 0x0000FF, kWhole), 0.005);
    const double ownBackground = e2etest::backgroundShare(screen, picture("bgt6.jpg"));
    EXPECT_GT(ownBackground, 0.15);
    EXPECT_GT(ownBackground, 4 * e2etest::backgroundShare(screen, picture("bgt.jpg")));

    // Space takes the overlay away; left alone again, the run ends.
    ASSERT_TRUE(backendtest::pressKey(kTitle, XK_space));
    ASSERT_TRUE(waitFor([&](const Screen& s) { return menuShown(s); }, 240000, &screen))
        << "no second game over";

    // Space on the menu: level 1, green arcs.
    sleepMs(300);
    ASSERT_TRUE(backendtest::pressKey(kTitle, XK_space));
    screen = nextRun("e2e-5-level1.png");
    EXPECT_GT(e2etest::colourShare(screen, 0x00FF00, kWhole), 0.05);
    EXPECT_LT(e2etest::colourShare(screen, 0xFF0000, kWhole), 0.01);
    EXPECT_GT(e2etest::backgroundShare(screen, picture("bgt1.jpg")), 0.15);

    // Esc ends the program with status 0.
    ASSERT_TRUE(backendtest::pressKey(kTitle, XK_Escape));
    EXPECT_EQ(program.wait(10000), 0);
}

}  // namespace
