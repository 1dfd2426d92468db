// BallTest.cpp — the ball's fall, bounces, rest and jumps step by step, the
// frame-handler swaps, and the keys of a run.
#include <cmath>

#include "platform/system/Runtime.h"
#include "tests/game/GameTestSupport.h"
#include "tests/names/TestNames.h"

namespace {

using gametest::GameRun;
using platform::HeadlessBackend;

constexpr int kSpace = 32;

bool hasHandler(const quolm::Main& game) { return game.ball->hasEventListener("enterFrame"); }

// The sounds played since the first music, by asset id.
std::vector<std::string> effects(GameRun& run) {
    std::vector<std::string> ids;
    const std::string folder = run.catalogue().pathOf("");
    for (size_t i = 1; i < HeadlessBackend::plays.size(); ++i) {
        const auto& play = HeadlessBackend::plays[i];
        EXPECT_EQ(play.loops, 0);
        EXPECT_EQ(play.volume, 0.2);
        ids.push_back(play.path.substr(folder.size()));
    }
    return ids;
}

bool isOneOf(const std::string& id, const std::string& prefix, int count) {
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%02d.wav", prefix.c_str(), i);
        if (id == name) return true;
    }
    return false;
}

// What happens at the end of a frame of the first run at 810 x 520.
struct TrajectoryStep {
    int frame;
    double y;
    const char* what;  // "bounce", "top" or "rest"
    double fallHeight;  // bounces and rests
    double bounceSpeed;  // bounces
};

TEST(BallTrajectory, FirstFallBouncesTwiceThenRests) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    ASSERT_NEAR(game->ball->y(), 346.667, 5e-4);
    ASSERT_EQ(game->ball->height(), 54.0);
    EXPECT_TRUE(game->jumping);  // until the first bounce

    const std::vector<TrajectoryStep> table = {
        {15, 481.667, "bounce", 135.0, 8.2158},  // 15th fall step
        {23, 454.340, "top", 0, 0},               // 8th rise step
        {28, 469.340, "bounce", 15.0, 2.7386},    // 5th fall step
        {31, 466.524, "top", 0, 0},               // 3rd rise step
        {32, 467.124, "rest", 0.6, 0},            // 1st fall step
    };
    size_t next = 0;
    double previousY = game->ball->y();
    double previousTimer = game->timer;
    int landings = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        run.app().frame();
        const double y = game->ball->y();
        EXPECT_EQ(game->ballRed->y(), y) << "frame " << frame;
        // One step a frame: the clock of the motion moves by one, or restarts
        // at a swap (the new handler's first step comes next frame).
        if (hasHandler(*game)) {
            EXPECT_TRUE(game->timer == previousTimer + 1 || game->timer == 0) << "frame " << frame;
        }
        if (next < table.size() && table[next].frame == frame) {
            const TrajectoryStep& step = table[next++];
            SCOPED_TRACE(std::string(step.what) + " at frame " + std::to_string(frame));
            EXPECT_NEAR(y, step.y, 5e-4);
            if (std::string(step.what) == "bounce") {
                ++landings;
                EXPECT_NEAR(game->finalPos - game->initialPos, step.fallHeight, 1e-9);
                EXPECT_NEAR(game->initialSpeed, step.bounceSpeed, 5e-5);
                EXPECT_FALSE(game->jumping);
                EXPECT_EQ(game->jumpCount, 0);
                EXPECT_EQ(game->timer, 0.0);
                EXPECT_EQ(game->currentPos, y);
                EXPECT_TRUE(hasHandler(*game));
            } else if (std::string(step.what) == "top") {
                EXPECT_GT(y, previousY);  // the first step down from the top
                EXPECT_EQ(game->timer, 0.0);
                EXPECT_EQ(game->initialPos, y);
            } else {
                EXPECT_NEAR(game->finalPos - game->initialPos, step.fallHeight, 1e-9);
                EXPECT_FALSE(hasHandler(*game));
            }
            const auto sounds = effects(run);
            ASSERT_EQ(static_cast<int>(sounds.size()), landings);
            for (const auto& id : sounds) EXPECT_TRUE(isOneOf(id, "audio/hit", 14)) << id;
        }
        previousY = y;
        previousTimer = game->timer;
    }
    EXPECT_EQ(next, table.size());
    // At rest nothing moves, and the run's values stay as they were.
    EXPECT_NEAR(game->ball->y(), 467.124, 5e-4);
    EXPECT_FALSE(game->jumping);
    EXPECT_EQ(game->jumpCount, 0);
}

// The ball lands only once its bottom has passed the stage's lower edge;
// touching it exactly is not enough.
TEST(BallTrajectory, TouchingTheBottomEdgeExactlyIsNoLanding) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    game->gravity = 2.0;  // a step of exactly t * t
    game->timer = 0;
    game->initialPos = 520 - 54 - 9;
    run.app().frame(3);
    ASSERT_EQ(game->ball->y() + game->ball->height(), 520.0);
    EXPECT_EQ(game->timer, 3.0);
    EXPECT_TRUE(effects(run).empty());
    run.app().frame();
    EXPECT_EQ(game->finalPos, 473.0);
    EXPECT_EQ(game->timer, 0.0);
    EXPECT_EQ(effects(run).size(), 1u);
}

// Back from full screen to the window, the ball lies below the new floor:
// every fall ends in rest at once. A jump still ends there, so the hits
// come back, the ball out of sight fades and the run ends instead of
// counting on for ever.
TEST(BallTrajectory, AfterTheWindowShrinksUnderTheBallTheRunStillEnds) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    run.app().keyDown(kSpace);
    run.app().resize(1920, 1080);
    run.app().frame(150);
    ASSERT_GT(game->ball->y(), 900);
    run.app().resize(810, 520);
    run.app().keyDown(kSpace);
    run.app().frame(20);  // a short rise, and a fall that ends in rest at once
    EXPECT_FALSE(game->jumping);
    EXPECT_EQ(game->jumpCount, 0);
    int frames = 0;
    while (!run.stage()->contains(game->menuBitmap) && frames < 200) {
        run.app().frame();
        ++frames;
    }
    EXPECT_LT(frames, 200);
}

TEST(BallTrajectory, ASwappedHandlerFirstRunsInTheNextFrame) {
    GameRun run;
    auto game = run.game();
    run.app().frame(15);  // the landing
    EXPECT_NEAR(game->ball->y(), 481.667, 5e-4);
    EXPECT_EQ(game->timer, 0.0);  // the rise has not stepped yet
    run.app().frame();
    EXPECT_EQ(game->timer, 1.0);
    EXPECT_NEAR(game->ball->y(), 481.667 - 8.2158 + 0.6, 5e-4);
}

TEST(BallJump, FromRestRises14StepsThenFallsAndBounces) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    run.app().frame(40);
    ASSERT_FALSE(hasHandler(*game));
    const double rest = game->ball->y();
    ASSERT_NEAR(rest, 467.124, 5e-4);
    ASSERT_EQ(game->initialSpeedStart, 16.25);

    run.app().keyDown(kSpace);
    // A jump never moves the ball in the event that starts it.
    EXPECT_EQ(game->ball->y(), rest);
    EXPECT_TRUE(game->jumping);
    EXPECT_TRUE(game->jumpLock);
    EXPECT_EQ(game->jumpCount, 1);
    EXPECT_EQ(game->initialSpeed, 16.25);
    EXPECT_EQ(game->currentPos, rest);
    {
        const auto sounds = effects(run);
        ASSERT_EQ(sounds.size(), 3u);  // two landings, then the jump
        EXPECT_TRUE(isOneOf(sounds[2], "audio/jump", 10)) << sounds[2];
    }

    double previous = rest;
    for (int step = 1; step <= 14; ++step) {
        run.app().frame();
        EXPECT_LT(game->ball->y(), previous) << "rise step " << step;
        previous = game->ball->y();
    }
    EXPECT_NEAR(game->ball->y(), 357.224, 5e-4);
    run.app().frame();  // 15th step: below the top, the fall begins
    EXPECT_NEAR(game->ball->y(), 358.374, 5e-4);
    EXPECT_EQ(game->initialPos, game->ball->y());
    run.app().frame(13);
    EXPECT_TRUE(game->jumping);
    run.app().frame();  // 14th fall step lands
    EXPECT_NEAR(game->ball->y(), 475.974, 5e-4);
    EXPECT_NEAR(game->finalPos - game->initialPos, 117.6, 1e-9);
    EXPECT_NEAR(game->initialSpeed, 7.6681, 5e-5);
    EXPECT_FALSE(game->jumping);
    EXPECT_EQ(game->jumpCount, 0);
}

TEST(BallJump, AFourthJumpBeforeTheBounceIsRefused) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    run.app().frame(40);  // at rest
    const size_t soundsBefore = HeadlessBackend::plays.size();

    for (int jump = 1; jump <= 3; ++jump) {
        const double from = game->ball->y();
        run.app().keyDown(kSpace);
        EXPECT_EQ(game->jumpCount, jump);
        EXPECT_EQ(game->currentPos, from);
        run.app().frame();
        // A jump during a rise keeps one handler: one step per frame.
        EXPECT_EQ(game->timer, 1.0);
        EXPECT_NEAR(game->ball->y(), from - 16.25 + 0.6, 1e-9);
    }
    EXPECT_EQ(HeadlessBackend::plays.size(), soundsBefore + 3);

    const double currentPos = game->currentPos;
    run.app().keyDown(kSpace);
    EXPECT_EQ(game->jumpCount, 4);
    EXPECT_EQ(HeadlessBackend::plays.size(), soundsBefore + 3);  // no sound
    EXPECT_EQ(game->currentPos, currentPos);                     // motion untouched
    run.app().frame();
    EXPECT_EQ(game->timer, 2.0);
    run.app().keyDown(kSpace);
    EXPECT_EQ(game->jumpCount, 5);  // refused starts still count
}

TEST(BallJump, SoundsAreChosenOneToTenAndOneToFourteen) {
    GameRun run(810, 520, gametest::fullCatalogue(), /*scripted=*/true);
    auto game = run.scripted();
    run.app().frame(14);
    game->script = {14};
    run.app().frame();  // the first landing
    game->script = {1};
    run.app().keyDown(kSpace);
    game->script = {10};
    game->startJump({game->w1Play, game->w2Play, game->w3Play, game->w4Play, game->w5Play,
                     game->w6Play, game->w7Play, game->w8Play, game->w9Play, game->w10Play});
    const auto sounds = effects(run);
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0], "audio/hit14.wav");
    EXPECT_EQ(sounds[1], "audio/jump01.wav");
    EXPECT_EQ(sounds[2], "audio/w10.wav");
}

// A fall of exactly a tenth of the ball's height still bounces; a hair less
// rests. A stage only 50 high puts the landing line above the ball.
struct RestCase {
    const char* name;
    double firstStep;  // 0.5 * gravity: the height of a one-step fall
    bool bounces;
};

class BallRest : public testing::TestWithParam<RestCase> {};

TEST_P(BallRest, ATenthOfTheBallsHeightBounces) {
    GameRun run(810, 50);
    auto game = run.game();
    run.app().frame();
    // A fall starting below the landing line lands at once, 0.6 high: rest.
    ASSERT_FALSE(hasHandler(*game));
    ASSERT_NEAR(game->finalPos - game->initialPos, 0.6, 1e-12);

    game->ball->setY(0.0);
    game->gravity = 2 * GetParam().firstStep;
    game->jumpCount = 2;
    game->jumping = true;
    game->startFall();
    run.app().frame();
    ASSERT_EQ(game->ball->height() * 0.1, 5.4);
    EXPECT_EQ(game->finalPos - game->initialPos, GetParam().firstStep);
    EXPECT_EQ(hasHandler(*game), GetParam().bounces);
    // The jump ends either way: a rest in the middle of a jump only comes
    // when the ball lies below the floor.
    EXPECT_FALSE(game->jumping);
    EXPECT_EQ(game->jumpCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Heights, BallRest,
                         testing::Values(RestCase{"Exactly", 5.4, true},
                                         RestCase{"JustLess", std::nextafter(5.4, 0.0), false}),
                         [](const testing::TestParamInfo<RestCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- keys -----------------------------------------------------------------

struct KeyCase {
    int code;
    bool left, right, down;
};

class RunKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(RunKeys, KeyDownSetsItsFlagAndKeyUpClearsIt) {
    const KeyCase& c = GetParam();
    GameRun run;
    auto game = run.game();
    const int children = run.stage()->numChildren();
    run.app().keyDown(c.code);
    EXPECT_EQ(game->arrowKeyLeft, c.left);
    EXPECT_EQ(game->arrowKeyRight, c.right);
    EXPECT_EQ(game->arrowKeyDown, c.down);
    EXPECT_EQ(game->jumpCount, 0);
    EXPECT_FALSE(HeadlessBackend::closed);
    EXPECT_EQ(run.stage()->numChildren(), children);
    run.app().keyUp(c.code);
    EXPECT_FALSE(game->arrowKeyLeft || game->arrowKeyRight || game->arrowKeyDown);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, RunKeys,
    testing::Values(KeyCase{37, true, false, false}, KeyCase{65, true, false, false},
                    KeyCase{97, true, false, false},  // lower-case a
                    KeyCase{39, false, true, false}, KeyCase{68, false, true, false},
                    KeyCase{100, false, true, false}, KeyCase{40, false, false, true},
                    KeyCase{83, false, false, true}, KeyCase{115, false, false, true},
                    KeyCase{38, false, false, false},  // Up
                    KeyCase{87, false, false, false},  // W
                    KeyCase{13, false, false, false}, KeyCase{10, false, false, false},
                    KeyCase{66, false, false, false}),
    [](const testing::TestParamInfo<KeyCase>& info) {
        const KeyCase& c = info.param;
        const char* flag = c.left ? "Left" : c.right ? "Right" : c.down ? "Down" : "Nothing";
        return "Key" + std::to_string(c.code) + "Sets" + flag;
    });

TEST(RunKeysShared, EitherKeyOfAPairClearsTheFlag) {
    GameRun run;
    auto game = run.game();
    run.app().keyDown(37);
    run.app().keyDown(65);
    run.app().keyUp(65);  // A released while Left is still held
    EXPECT_FALSE(game->arrowKeyLeft);
    run.app().keyDown(37);
    run.app().keyDown(39);
    EXPECT_TRUE(game->arrowKeyLeft && game->arrowKeyRight);
}

class QuitKeys : public testing::TestWithParam<int> {};

TEST_P(QuitKeys, EscAndQQuitWithStatusZero) {
    GameRun run;
    ASSERT_TRUE(run.stage()->getChildByName("HelpBitmap"));  // on the help screen too
    run.app().keyDown(GetParam());
    EXPECT_TRUE(HeadlessBackend::closed);
    EXPECT_EQ(platform::Runtime::exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, QuitKeys, testing::Values(27, 81, 113),
                         [](const testing::TestParamInfo<int>& info) { return "Key" + std::to_string(info.param); });

TEST(Space, TheFirstRemovesTheHelpPictureAndBringsUpTheScoreThenOnlyJumps) {
    GameRun run;
    auto game = run.game();
    auto stage = run.stage();
    // Something else on top, to see the score text come up.
    auto top = std::make_shared<platform::Sprite>();
    stage->addChild(top);
    run.app().keyDown(kSpace);
    EXPECT_FALSE(stage->getChildByName("HelpBitmap"));
    EXPECT_FALSE(stage->contains(game->helpBitmap));
    EXPECT_EQ(stage->getChildAt(stage->numChildren() - 1), game->frameDisplayShow);
    EXPECT_EQ(game->jumpCount, 1);

    stage->addChild(top);
    const int children = stage->numChildren();
    run.app().keyDown(kSpace);
    EXPECT_EQ(stage->numChildren(), children);
    EXPECT_EQ(stage->getChildAt(children - 1), top);
    EXPECT_EQ(game->jumpCount, 2);
}

TEST(Space, AlsoOnARefusedJumpTheHelpPictureGoes) {
    GameRun run;
    auto game = run.game();
    game->jumpCount = 3;
    run.app().keyDown(kSpace);
    EXPECT_EQ(game->jumpCount, 4);
    EXPECT_FALSE(run.stage()->getChildByName("HelpBitmap"));
}

TEST(Touch, JumpsAndRemovesTheHelpPictureWithoutBringingUpTheScore) {
    GameRun run;
    auto game = run.game();
    run.stage()->removeChild(game->frameDisplayShow);
    platform::TouchEvent touch(platform::TouchEvent::TOUCH_BEGIN);
    game->stageTouch(touch);
    EXPECT_TRUE(game->jumpLock);
    EXPECT_EQ(game->jumpCount, 1);
    EXPECT_TRUE(game->jumping);
    EXPECT_FALSE(run.stage()->getChildByName("HelpBitmap"));
    EXPECT_FALSE(run.stage()->contains(game->frameDisplayShow));
}

struct TiltCase {
    bool jumpLock;
    double y;
    bool left, right;
};

class Accelerometer : public testing::TestWithParam<TiltCase> {};

TEST_P(Accelerometer, SteersOnceThePlayerHasJumped) {
    const TiltCase& c = GetParam();
    GameRun run;
    auto game = run.game();
    game->jumpLock = c.jumpLock;
    game->arrowKeyLeft = !c.left;
    game->arrowKeyRight = !c.right;
    platform::AccelerometerEvent event(platform::AccelerometerEvent::UPDATE, 0.0, c.y, 0.0);
    game->updateAcc(event);
    EXPECT_EQ(game->arrowKeyLeft, c.left);
    EXPECT_EQ(game->arrowKeyRight, c.right);
}

INSTANTIATE_TEST_SUITE_P(Readings, Accelerometer,
                         testing::Values(TiltCase{true, -0.05, true, false},
                                         TiltCase{true, 0.05, false, true},
                                         TiltCase{true, -0.035, false, false},
                                         TiltCase{true, 0.035, false, false},
                                         TiltCase{true, 0.0, false, false},
                                         TiltCase{false, -0.05, false, false},
                                         TiltCase{false, 0.05, false, false}),
                         [](const testing::TestParamInfo<TiltCase>& info) {
                             return std::string(info.param.jumpLock ? "AfterAJump" : "BeforeAJump") + "_Y" +
                                    testnames::number(info.param.y);
                         });

}  // namespace
