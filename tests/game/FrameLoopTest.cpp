// FrameLoopTest.cpp — the frame handler's first four steps: spin, tilt,
// spawn and growth with the surge and the removal of outgrown objects.
#include <cmath>

#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameRun;
namespace gfx = platform::gfx;

constexpr int kLeft = 37, kRight = 39, kDown = 40;

// ---- spin ----------------------------------------------------------------

struct SpinCase {
    const char* name;
    double start;
    std::vector<int> keys;          // held from the first frame on
    std::vector<double> expected;   // the spin after each frame
};

class Spin : public testing::TestWithParam<SpinCase> {};

TEST_P(Spin, SequenceOfSpinsFrameByFrame) {
    const SpinCase& c = GetParam();
    GameRun run;
    auto game = run.game();
    game->speedSlide = c.start;
    for (int key : c.keys) run.app().keyDown(key);
    for (size_t f = 0; f < c.expected.size(); ++f) {
        run.app().frame();
        if (c.expected[f] == 0.0) {
            EXPECT_EQ(game->speedSlide, 0.0) << "frame " << f + 1;
        } else {
            EXPECT_NEAR(game->speedSlide, c.expected[f], 1e-9) << "frame " << f + 1;
        }
    }
}

std::vector<double> steps(double first, double step, int count) {
    std::vector<double> out;
    for (int i = 0; i < count; ++i) out.push_back(first + step * i);
    return out;
}

template <class T>
std::vector<T> concat(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Spin,
    testing::Values(
        // -0.15 ... -3.90 after 26 frames, -4.05 after 27.
        SpinCase{"LeftFromRest", 0.0, {kLeft}, concat(steps(-0.15, -0.15, 26), std::vector<double>{-4.05})},
        // -3.8 ... -0.1, then exactly 0, which stays.
        SpinCase{"ReleasedFromMinus3_9", -3.9, {},
                 concat(steps(-3.8, 0.1, 38), std::vector<double>{0.0, 0.0, 0.0})},
        SpinCase{"RightFromRest", 0.0, {kRight}, steps(0.15, 0.15, 26)},
        SpinCase{"LeftAndRightTogether", 0.0, {kLeft, kRight}, std::vector<double>(40, 0.15)},
        SpinCase{"DownAlone", 0.0, {kDown}, std::vector<double>(10, -0.05)},
        SpinCase{"RightWithDown", 0.0, {kRight, kDown}, steps(0.1, 0.1, 30)},
        SpinCase{"LeftWithDown", 0.0, {kLeft, kDown}, steps(-0.2, -0.2, 15)},
        // Released within 0.1 of zero: exactly 0 at once.
        SpinCase{"ReleasedJustRightOfZero", 0.09, {}, {0.0}},
        SpinCase{"ReleasedJustLeftOfZero", -0.09, {}, {0.0}},
        // A key first flips a spin the other way to the same speed.
        SpinCase{"LeftFlipsARightSpin", 2.0, {kLeft}, {-2.0, -2.15}},
        // Right comes after Left's wind-back of the same frame.
        SpinCase{"RightFlipsALeftSpin", -2.0, {kRight}, {1.9, 2.05}}),
    [](const testing::TestParamInfo<SpinCase>& info) { return std::string(info.param.name); });

TEST(SpinLimit, HeldLeftStaysBetweenMinus4_15AndMinus3_95) {
    GameRun run;
    auto game = run.game();
    run.app().keyDown(kLeft);
    run.app().frame(27);
    for (int f = 28; f <= 200; ++f) {
        run.app().frame();
        EXPECT_GE(game->speedSlide, -4.15 - 1e-9) << "frame " << f;
        EXPECT_LE(game->speedSlide, -3.95 + 1e-9) << "frame " << f;
    }
}

TEST(SpinLimit, TheSpinTurnsEveryTunnelObjectItGrows) {
    GameRun run;
    auto game = run.game();
    game->speedSlide = 2.0;  // no key held: winds back by 0.1 before it turns anything
    auto arc = run.tunnel().front();
    const double before = arc->rotation();
    run.app().frame();
    EXPECT_NEAR(game->speedSlide, 1.9, 1e-12);
    EXPECT_NEAR(arc->rotation() - before, 1.9, 1e-9);
}

// ---- tilt ----------------------------------------------------------------

std::vector<int> range(int from, int to, int step = 1) {
    std::vector<int> out;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step) out.push_back(v);
    return out;
}

void expectTilt(GameRun& run, int key, const std::vector<int>& counters, bool right = false) {
    auto game = run.game();
    for (size_t f = 0; f < counters.size(); ++f) {
        run.app().frame();
        const int counter = right ? game->tickerRight : game->tickerLeft;
        EXPECT_EQ(counter, counters[f]) << "key " << key << ", frame " << f + 1;
        // The counter is the turn the key has given the balls, about the centre.
        EXPECT_NEAR(game->quad->rotation(), right ? -counter : counter, 1e-6);
        const platform::Point centre = game->quad->matrix().transformPoint(*game->center);
        EXPECT_NEAR(centre.x, game->center->x, 1e-6);
        EXPECT_NEAR(centre.y, game->center->y, 1e-6);
    }
}

TEST(Tilt, LeftHeldClimbsTo35ThenSwingsBetween33And35) {
    GameRun run;
    run.app().keyDown(kLeft);
    expectTilt(run, kLeft, concat(range(1, 35), std::vector<int>{33, 34, 35, 33, 34, 35, 33}));
}

TEST(Tilt, RightHeldIsTheMirrorImage) {
    GameRun run;
    run.app().keyDown(kRight);
    expectTilt(run, kRight, concat(range(1, 35), std::vector<int>{33, 34, 35, 33}), true);
}

TEST(Tilt, ReleasedAt34ComesBackToLevel) {
    GameRun run;
    run.app().keyDown(kLeft);
    run.app().frame(34);
    ASSERT_EQ(run.game()->tickerLeft, 34);
    run.app().keyUp(kLeft);
    expectTilt(run, kLeft, concat(range(32, 0, -2), std::vector<int>{0, 0}));
}

TEST(Tilt, ReleasedAt35EndsOneDegreePastLevelUntilLeftIsPressedAgain) {
    GameRun run;
    run.app().keyDown(kLeft);
    run.app().frame(35);
    ASSERT_EQ(run.game()->tickerLeft, 35);
    run.app().keyUp(kLeft);
    expectTilt(run, kLeft, concat(range(33, -1, -2), std::vector<int>{-1, -1}));
    run.app().keyDown(kLeft);
    expectTilt(run, kLeft, {0, 1, 2});
}

TEST(Tilt, BothKeysHeldCancelOut) {
    GameRun run;
    auto game = run.game();
    run.app().keyDown(kLeft);
    run.app().keyDown(kRight);
    for (int f = 1; f <= 50; ++f) {
        run.app().frame();
        EXPECT_EQ(game->tickerLeft, game->tickerRight) << "frame " << f;
        EXPECT_NEAR(game->quad->rotation(), 0.0, 1e-6) << "frame " << f;
    }
}

// ---- spawn ---------------------------------------------------------------

struct SpawnCase {
    const char* name;
    int levelLock;
    int radRand;
    std::vector<int> script;
    std::vector<std::pair<int, int>> draws;  // the ranges asked for, in order
    const char* objectName;
    int color;
    bool star;
    int steps;  // rim steps of an arc
    int radRandom;
    int angle;
};

class Spawn : public testing::TestWithParam<SpawnCase> {};

TEST_P(Spawn, OneNewObjectAtIndexTwoDrawnByItsKind) {
    const SpawnCase& c = GetParam();
    GameRun run(810, 520, nullptr, /*scripted=*/true);
    auto game = run.scripted();
    run.clearTunnel();  // quad at index 2, scale 1: a spawn is due
    game->levelLock = c.levelLock;
    game->radRand = c.radRand;
    game->draws.clear();
    game->script.assign(c.script.begin(), c.script.end());
    const int children = run.stage()->numChildren();

    run.app().frame();

    // The draws in their order: span, pickup, kind, full ring, notch, angle.
    ASSERT_EQ(game->draws.size(), c.draws.size());
    for (size_t i = 0; i < c.draws.size(); ++i) {
        EXPECT_EQ(std::get<0>(game->draws[i]), c.draws[i].first) << "draw " << i;
        EXPECT_EQ(std::get<1>(game->draws[i]), c.draws[i].second) << "draw " << i;
    }
    EXPECT_EQ(game->radRandom, c.radRandom);

    ASSERT_EQ(run.stage()->numChildren(), children + 1);
    auto s = std::dynamic_pointer_cast<platform::Sprite>(run.stage()->getChildAt(2));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name(), c.objectName);
    EXPECT_NEAR(s->x(), 405, 1e-6);
    EXPECT_NEAR(s->y(), 260, 1e-6);
    // Placed at 0.02 and grown once in the same frame, calm: by 1.02.
    EXPECT_NEAR(s->scaleX(), 0.02 * 1.02, 1e-12);
    const double turn = s->rotation() * platform::Math::PI / 180;
    EXPECT_NEAR(std::cos(turn), std::cos(c.angle * platform::Math::PI / 180), 1e-9);
    EXPECT_NEAR(std::sin(turn), std::sin(c.angle * platform::Math::PI / 180), 1e-9);

    const auto& commands = s->graphics()->commands();
    if (c.star) {
        // Fill, then the pen's star with its default outline.
        ASSERT_EQ(commands.size(), 1u + 1 + 1 + 10 + 1);
        EXPECT_EQ(commands[0], platform::GraphicsCommand(gfx::BeginFill{c.color, 1.0}));
        EXPECT_TRUE(std::holds_alternative<gfx::MoveTo>(commands[1]));
        EXPECT_EQ(commands[2], platform::GraphicsCommand(gfx::LineStyle{
                                   1.0, 0, 1.0, false, std::nullopt, std::nullopt, std::nullopt, 3.0}));
        // The last tip points straight up from (10, 20), 15 away.
        EXPECT_NEAR(std::get<gfx::LineTo>(commands[11]).x, 10.0, 1e-9);
        EXPECT_NEAR(std::get<gfx::LineTo>(commands[11]).y, 5.0, 1e-9);
        // The last notch: 5 or 6 from the centre, as drawn.
        const auto& notch = std::get<gfx::MoveTo>(commands[1]);
        EXPECT_NEAR(std::hypot(notch.x - 10, notch.y - 20), c.script[4], 1e-9);
        ASSERT_TRUE(game->starsPen);
        EXPECT_EQ(game->starsPen->target(), s->graphics());
    } else {
        ASSERT_EQ(commands.size(), 1u + 1 + 1 + (2 * c.steps + 2) + 1);
        EXPECT_EQ(commands[0], platform::GraphicsCommand(gfx::LineStyle{}));
        EXPECT_EQ(commands[1], platform::GraphicsCommand(gfx::BeginFill{c.color, 1.0}));
        EXPECT_EQ(commands[2], platform::GraphicsCommand(gfx::MoveTo{60, 0}));
        // The inner rim ends at radRandom * 360 / 359 degrees.
        const double end = 2 * platform::Math::PI * c.radRandom / 359.0;
        const auto& innerEnd = std::get<gfx::LineTo>(commands[2 + c.steps]);
        EXPECT_NEAR(innerEnd.x, 60 * std::cos(end), 1e-9);
        EXPECT_NEAR(innerEnd.y, 60 * std::sin(end), 1e-9);
        EXPECT_FALSE(game->starsPen);
    }
    EXPECT_EQ(commands.back(), platform::GraphicsCommand(gfx::EndFill{}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Spawn,
    testing::Values(
        SpawnCase{"PlainArc", 0, 330, {250, 3, 2, 90},
                  {{200, 330}, {0, 5}, {0, 5}, {0, 360}}, "Arc", 0x0000FF, false, 31, 250, 90},
        SpawnCase{"PickupRollFiveIsPlain", 0, 330, {210, 5, 1, 0},
                  {{200, 330}, {0, 5}, {0, 5}, {0, 360}}, "Arc", 0x0000FF, false, 26, 210, 0},
        SpawnCase{"FullRing", 0, 330, {250, 1, 0, 45},
                  {{200, 330}, {0, 5}, {0, 5}, {0, 360}}, "Arc", 0x0000FF, false, 45, 360, 45},
        SpawnCase{"YellowStar", 0, 330, {250, 0, 0, 3, 5, 10},
                  {{200, 330}, {0, 5}, {0, 2}, {0, 5}, {5, 6}, {0, 360}}, "ArcGreen", 0xFFFF00,
                  true, 0, 250, 10},
        SpawnCase{"KindOneUpToLevel2IsARedStar", 2, 300, {220, 0, 1, 4, 6, 200},
                  {{200, 300}, {0, 5}, {0, 2}, {0, 5}, {5, 6}, {0, 360}}, "ArcRed", 0xFF0000,
                  true, 0, 220, 200},
        SpawnCase{"KindOneAboveLevel2IsABlackArc", 3, 240, {230, 0, 1, 1, 300},
                  {{200, 240}, {0, 5}, {0, 2}, {0, 5}, {0, 360}}, "ArcBlack", 0x000000, false, 29,
                  230, 300},
        SpawnCase{"KindTwoIsARedStar", 5, 120, {150, 0, 2, 7, 5, 359},
                  {{200, 120}, {0, 5}, {0, 2}, {0, 5}, {5, 6}, {0, 360}}, "ArcRed", 0xFF0000,
                  true, 0, 150, 359},
        // A star rolls for a full ring too: the span becomes 360, the star stays.
        SpawnCase{"StarWithAFullRingRoll", 0, 330, {250, 0, 0, 0, 6, 30},
                  {{200, 330}, {0, 5}, {0, 2}, {0, 5}, {5, 6}, {0, 360}}, "ArcGreen", 0xFFFF00,
                  true, 0, 360, 30},
        // Where the level's span end lies below 200 the span lies between them.
        SpawnCase{"SpanBelowTheMinimum", 6, 110, {150, 2, 3, 270},
                  {{200, 110}, {0, 5}, {0, 5}, {0, 360}}, "Arc", 0x0000FF, false, 19, 150, 270}),
    [](const testing::TestParamInfo<SpawnCase>& info) { return std::string(info.param.name); });

struct SpawnLimitCase {
    const char* name;
    double newestScale;
    bool spawns;
};

class SpawnLimit : public testing::TestWithParam<SpawnLimitCase> {};

TEST_P(SpawnLimit, TheNewestMustBeStrictlyAbove0_028) {
    GameRun run;
    run.clearTunnel();
    auto newest = std::make_shared<platform::Sprite>();  // draws nothing: never too wide
    newest->setName("Arc");
    newest->setScaleX(GetParam().newestScale);
    newest->setScaleY(GetParam().newestScale);
    run.stage()->addChildAt(newest, 2);
    run.app().frame();
    EXPECT_EQ(run.tunnel().size(), GetParam().spawns ? 2u : 1u);
    EXPECT_EQ(run.stage()->getChildAt(2) == newest, !GetParam().spawns);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, SpawnLimit,
    testing::Values(SpawnLimitCase{"Exactly", 0.028, false},
                    SpawnLimitCase{"JustAbove", std::nextafter(0.028, 1.0), true},
                    SpawnLimitCase{"JustBelow", std::nextafter(0.028, 0.0), false}),
    [](const testing::TestParamInfo<SpawnLimitCase>& info) { return std::string(info.param.name); });

TEST(SpawnRhythm, ANewObjectEvery17FramesWhenCalm) {
    GameRun run;
    std::vector<int> spawnFrames;
    auto newest = run.stage()->getChildAt(2);
    for (int f = 1; f <= 80; ++f) {
        run.app().frame();
        if (run.stage()->getChildAt(2) != newest) {
            spawnFrames.push_back(f);
            newest = run.stage()->getChildAt(2);
        }
    }
    ASSERT_GE(spawnFrames.size(), 3u);
    for (size_t i = 1; i < spawnFrames.size(); ++i) {
        EXPECT_EQ(spawnFrames[i] - spawnFrames[i - 1], 17);
    }
}

TEST(SpawnRhythm, AfterAResizeNewObjectsStartAtTheNewCentre) {
    GameRun run(810, 520, nullptr, /*scripted=*/true);
    auto game = run.scripted();
    run.app().resize(1000, 600);
    run.clearTunnel();
    game->script = {250, 3, 2, 0};
    run.app().frame();
    auto s = run.stage()->getChildAt(2);
    // Unturned, so turning about the old centre leaves it where it was put;
    // its growth of the frame is about the old centre, though.
    EXPECT_NEAR(s->x(), game->center->x + (500 - game->center->x) * 1.02, 1e-6);
    EXPECT_NEAR(s->y(), game->center->y + (300 - game->center->y) * 1.02, 1e-6);
}

// A new object is placed first and turned after, so after a resize its
// turn about the centre taken at set-up carries it off the new centre.
TEST(SpawnRhythm, ANewObjectIsPlacedThenTurnedAboutTheOldCentre) {
    GameRun run(810, 520, nullptr, /*scripted=*/true);
    auto game = run.scripted();
    run.app().resize(1000, 600);
    run.clearTunnel();
    game->script = {250, 3, 2, 90};
    run.app().frame();
    auto s = run.stage()->getChildAt(2);
    // (500, 300) is (95, 40) from the centre (405, 260); a quarter turn
    // clockwise on screen makes that (-40, 95), then the frame's growth.
    EXPECT_NEAR(s->x(), 405 - 40 * 1.02, 1e-6);
    EXPECT_NEAR(s->y(), 260 + 95 * 1.02, 1e-6);
    EXPECT_NEAR(s->rotation(), 90, 1e-9);
}

// ---- growth and removal -------------------------------------------------

TEST(Growth, CalmObjectsGrowBy1_025LessTheLevelsSpeed) {
    GameRun run;
    auto game = run.game();
    const auto arcs = run.tunnel();
    std::vector<double> before;
    for (const auto& arc : arcs) before.push_back(arc->scaleX());
    run.app().frame();
    EXPECT_EQ(game->wildCard, 2);
    EXPECT_EQ(game->wildStep, 1.025);
    // The oldest arc of the pre-fill is too wide for the stage and leaves at once.
    EXPECT_FALSE(run.stage()->contains(arcs.back()));
    EXPECT_EQ(game->childSelect, arcs.back());
    for (size_t i = 0; i + 1 < arcs.size(); ++i) {
        EXPECT_NEAR(arcs[i]->scaleX() / before[i], 1.02, 1e-12) << i;
    }
    // Children that are not tunnel objects are left alone.
    EXPECT_EQ(game->quad->scaleX(), 1.0);
    EXPECT_EQ(game->stageBackground->x(), 0.0);
    // Level 1's speed of 0.005 is level 0's too; a smaller one grows faster.
    game->wildStepSpeed = 0.001;
    const double newest = arcs.front()->scaleX();
    run.app().frame();
    EXPECT_NEAR(arcs.front()->scaleX() / newest, 1.024, 1e-12);
}

struct RemovalCase {
    const char* name;
    bool wider;  // just wider than 1.7 stage widths, else exactly that wide
};

class Removal : public testing::TestWithParam<RemovalCase> {};

TEST_P(Removal, OnlyAnObjectWiderThan1_7StageWidthsLeaves) {
    GameRun run;
    run.clearTunnel();
    auto older = gametest::unitSquare("ArcBlack");
    older->setScaleX(3);
    run.stage()->addChildAt(older, 2);
    auto wide = gametest::unitSquare("ArcRed");
    const double limit = 1.7 * 810;
    wide->setScaleX(GetParam().wider ? std::nextafter(limit, 1e9) : limit);
    run.stage()->addChildAt(wide, 2);
    ASSERT_EQ(wide->width(), wide->scaleX());
    const platform::Matrix olderBefore = older->matrix();

    run.app().frame();

    EXPECT_EQ(run.stage()->contains(wide), !GetParam().wider);
    // After a removal the older objects wait for the next frame.
    EXPECT_EQ(older->matrix() == olderBefore, GetParam().wider);
    // The growth step's cursor stops at the object that left, else at the
    // last child looked at, just below the topmost.
    const auto& stage = run.stage();
    EXPECT_EQ(run.game()->childSelect,
              GetParam().wider ? std::shared_ptr<platform::DisplayObject>(wide)
                               : stage->getChildAt(stage->numChildren() - 2));
}

INSTANTIATE_TEST_SUITE_P(Edges, Removal,
                         testing::Values(RemovalCase{"Exactly", false}, RemovalCase{"Wider", true}),
                         [](const testing::TestParamInfo<RemovalCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Growth, SeveralTooWideLeaveOnePerFrameNewestFirst) {
    GameRun run;
    run.clearTunnel();
    std::vector<std::shared_ptr<platform::Sprite>> wide;
    for (int i = 0; i < 3; ++i) {
        wide.push_back(gametest::unitSquare("Arc"));
        wide.back()->setScaleX(2000);
        run.stage()->addChildAt(wide.back(), 2);  // the last one is the newest
    }
    for (int frame = 0; frame < 3; ++frame) {
        std::vector<platform::Matrix> before;
        for (const auto& w : wide) before.push_back(w->matrix());
        run.app().frame();
        const auto& leaving = wide[2 - frame];
        EXPECT_FALSE(run.stage()->contains(leaving)) << "frame " << frame + 1;
        for (int older = 1 - frame; older >= 0; --older) {
            EXPECT_TRUE(run.stage()->contains(wide[older]));
            EXPECT_EQ(wide[older]->matrix(), before[older]) << "frame " << frame + 1;
        }
    }
}

// ---- surge ----------------------------------------------------------------

struct SurgeCase {
    int objects;
    int passFrame;  // the frame in which the factor passes 1.6
    int calmFrame;  // the frame in which it is back at 1.025
};

class Surge : public testing::TestWithParam<SurgeCase> {};

TEST_P(Surge, RisesPast1_6AndFallsBackTo1_025) {
    const SurgeCase& c = GetParam();
    GameRun run;
    auto game = run.game();
    run.clearTunnel();
    // Objects that draw nothing stay small enough for no spawn and never get
    // too wide, so their number holds.
    std::vector<std::shared_ptr<platform::Sprite>> objects;
    for (int i = 0; i < c.objects; ++i) {
        objects.push_back(std::make_shared<platform::Sprite>());
        objects.back()->setName("Arc");
        objects.back()->setScaleX(1e-9);
        objects.back()->setScaleY(1e-9);
        run.stage()->addChildAt(objects.back(), 2);
    }
    run.app().frame();  // calm
    ASSERT_EQ(game->wildStep, 1.025);
    game->wildCard = 0;  // a yellow star

    // In the first frame every object gets its own factor.
    const double newestBefore = objects.back()->scaleX();
    const double oldestBefore = objects.front()->scaleX();
    for (int f = 1; f <= c.calmFrame + 2; ++f) {
        run.app().frame();
        if (f == 1) {
            EXPECT_NEAR(objects.back()->scaleX() / newestBefore, 1.025 + 0.03 - 0.005, 1e-9);
            EXPECT_NEAR(objects.front()->scaleX() / oldestBefore, 1.025 + 0.03 * c.objects - 0.005,
                        1e-9);
        }
        const int expected = f < c.passFrame ? 0 : f < c.calmFrame ? 1 : 2;
        EXPECT_EQ(game->wildCard, expected) << "frame " << f << ", factor " << game->wildStep;
        if (expected == 2) {
            EXPECT_EQ(game->wildStep, 1.025) << "frame " << f;
        }
        ASSERT_EQ(static_cast<int>(run.tunnel().size()), c.objects);
    }
}

INSTANTIATE_TEST_SUITE_P(Objects, Surge,
                         testing::Values(SurgeCase{18, 2, 8}, SurgeCase{10, 2, 15}),
                         [](const testing::TestParamInfo<SurgeCase>& info) {
                             return std::to_string(info.param.objects) + "objects";
                         });

}  // namespace
