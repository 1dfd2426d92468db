// TunnelTest.cpp — ring segments, turning about the centre, the game's
// random numbers and the pre-fill that starts a run.
#include <cmath>
#include <map>

#include "platform/Error.h"
#include "tests/game/GameTestSupport.h"
#include "tests/names/TestNames.h"

namespace {

using gametest::GameRun;
namespace gfx = platform::gfx;

std::vector<platform::Point> pathPoints(const platform::Graphics& g) {
    std::vector<platform::Point> points;
    for (const auto& command : g.commands()) {
        if (const auto* move = std::get_if<gfx::MoveTo>(&command)) points.emplace_back(move->x, move->y);
        if (const auto* line = std::get_if<gfx::LineTo>(&command)) points.emplace_back(line->x, line->y);
    }
    return points;
}

int countLines(const platform::Graphics& g) {
    int lines = 0;
    for (const auto& command : g.commands()) lines += std::holds_alternative<gfx::LineTo>(command);
    return lines;
}

// A game on a stage, for the methods that need no scene.
class TunnelMethods : public testing::Test {
protected:
    GameRun run;
    std::shared_ptr<quolm::Main> game = run.game();
};

TEST_F(TunnelMethods, RunwayOutlinePointByPoint) {
    auto s = std::make_shared<platform::Sprite>();
    game->drawArc(s, 0, 0, 60, 100, 0.2, 36.0 / 359, 5);
    const std::vector<std::pair<double, double>> expected = {
        {18.541, 57.063},                                                   // moveTo
        {11.222, 58.941},  {3.726, 59.884},  {-3.830, 59.878},              // inner rim
        {-11.325, 58.921}, {-18.641, 57.031},                               //
        {-31.068, 95.051}, {-18.876, 98.202}, {-6.384, 99.796},             // outer rim
        {6.209, 99.807},   {18.704, 98.235},  {30.902, 95.106},             //
        {18.541, 57.063}};                                                  // closed
    const auto& commands = s->graphics()->commands();
    ASSERT_EQ(commands.size(), expected.size());
    EXPECT_TRUE(std::holds_alternative<gfx::MoveTo>(commands[0]));
    EXPECT_EQ(countLines(*s->graphics()), 12);
    const auto points = pathPoints(*s->graphics());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].first, 5e-4) << "point " << i;
        EXPECT_NEAR(points[i].y, expected[i].second, 5e-4) << "point " << i;
    }
    // The last edge goes back to exactly the first point.
    EXPECT_EQ(points.front().x, points.back().x);
    EXPECT_EQ(points.front().y, points.back().y);
    // drawArc sets no style and no fill: the box is that of the caller's fill.
    auto filled = std::make_shared<platform::Sprite>();
    filled->graphics()->beginFill(0x0000FF);
    game->drawArc(filled, 0, 0, 60, 100, 0.2, 36.0 / 359, 5);
    filled->graphics()->endFill();
    EXPECT_NEAR(filled->width(), 61.970, 5e-4);
}

struct RingCase {
    double span;
    bool edgesCoincide;
};

class TunnelRings : public testing::TestWithParam<RingCase> {
protected:
    GameRun run;
};

TEST_P(TunnelRings, RadialEdgesOfAFullTurn) {
    auto s = std::make_shared<platform::Sprite>();
    run.game()->drawArc(s, 0, 0, 60, 100, 0.0, GetParam().span, 45);
    const auto points = pathPoints(*s->graphics());
    ASSERT_EQ(points.size(), 1u + 2 * 45 + 2);
    // Inner rim's last point against its first: the two radial edges.
    const platform::Point& first = points[0];
    const platform::Point& innerEnd = points[45];
    const bool coincide = std::hypot(first.x - innerEnd.x, first.y - innerEnd.y) < 1e-9;
    EXPECT_EQ(coincide, GetParam().edgesCoincide);
}

INSTANTIATE_TEST_SUITE_P(Spans, TunnelRings,
                         testing::Values(RingCase{360.0 / 359, false}, RingCase{1.0, true}),
                         [](const testing::TestParamInfo<RingCase>& info) {
                             return std::string(info.param.edgesCoincide ? "WholeTurn" : "ThreeSixtyDegrees");
                         });

TEST_F(TunnelMethods, RotateCenterTurnsAndScalesAboutTheCentre) {
    // A point 10 pixels right of the centre.
    auto marker = std::make_shared<platform::Sprite>();
    marker->setX(game->center->x + 10);
    marker->setY(game->center->y);
    const platform::Matrix before = marker->matrix();

    game->rotateCenter(marker, 0, 1);
    EXPECT_EQ(marker->matrix(), before);

    game->rotateCenter(marker, 90, 1);
    EXPECT_NEAR(marker->x(), game->center->x, 1e-9);
    EXPECT_NEAR(marker->y(), game->center->y + 10, 1e-9);  // clockwise on screen
    EXPECT_NEAR(marker->rotation(), 90, 1e-9);

    game->rotateCenter(marker, 0, 1.03);
    EXPECT_NEAR(marker->y() - game->center->y, 10.3, 1e-9);
    EXPECT_NEAR(marker->scaleX(), 1.03, 1e-12);
    ASSERT_TRUE(game->m);
    EXPECT_EQ(*game->m, marker->matrix());
}

TEST_F(TunnelMethods, RotateCenterLeavesTheCentreInPlace) {
    auto arc = std::make_shared<platform::Sprite>();
    arc->setX(game->center->x);
    arc->setY(game->center->y);
    game->rotateCenter(arc, 37, 1.5);
    EXPECT_NEAR(arc->x(), game->center->x, 1e-9);
    EXPECT_NEAR(arc->y(), game->center->y, 1e-9);
    EXPECT_NEAR(arc->rotation(), 37, 1e-9);
    EXPECT_NEAR(arc->scaleX(), 1.5, 1e-12);
}

struct RandomCase {
    double r;
    int low;
    int high;
    int expected;
};

class RandomFormula : public testing::TestWithParam<RandomCase> {};

TEST_P(RandomFormula, LowPlusFloorOfRTimesSpanPlusHalf) {
    const RandomCase& c = GetParam();
    EXPECT_EQ(quolm::Main::randomNumberFrom(c.r, c.low, c.high), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, RandomFormula,
    testing::Values(RandomCase{0.0, 0, 5, 0}, RandomCase{0.0999, 0, 5, 0},
                    RandomCase{0.1, 0, 5, 1}, RandomCase{0.2999, 0, 5, 1},
                    RandomCase{0.3, 0, 5, 2}, RandomCase{0.8999, 0, 5, 4},
                    RandomCase{0.9, 0, 5, 5}, RandomCase{0.999999, 0, 5, 5},
                    RandomCase{0.5, 7, 7, 7}, RandomCase{0.999999, 7, 7, 7},
                    // High below low: from high to low.
                    RandomCase{0.0, 200, 120, 200}, RandomCase{0.5, 200, 120, 160},
                    RandomCase{0.999999, 200, 120, 120}, RandomCase{0.999999, 1, 14, 14},
                    RandomCase{0.0, 1, 14, 1}, RandomCase{0.999999, 0, 360, 360}),
    [](const testing::TestParamInfo<RandomCase>& info) {
        const RandomCase& c = info.param;
        return "R" + testnames::number(c.r) + "_From" + std::to_string(c.low) + "To" + std::to_string(c.high);
    });

struct RangeCase {
    int low;
    int high;
};

class RandomRanges : public testing::TestWithParam<RangeCase> {};

TEST_P(RandomRanges, EveryValueFromOneEndToTheOtherTheEndsAtHalfWeight) {
    GameRun run;
    auto game = run.game();
    platform::Math::seedRandom(7);
    const auto [low, high] = GetParam();
    const int lo = std::min(low, high), hi = std::max(low, high);
    const int draws = 200000;
    std::map<int, int> counts;
    for (int i = 0; i < draws; ++i) ++counts[game->randomNumber(low, high)];
    EXPECT_EQ(counts.begin()->first, lo);
    EXPECT_EQ(counts.rbegin()->first, hi);
    EXPECT_EQ(static_cast<int>(counts.size()), hi - lo + 1);
    if (hi == lo) return;
    const double inner = 1.0 / (hi - lo);
    for (const auto& [value, count] : counts) {
        const double expected = (value == lo || value == hi) ? inner / 2 : inner;
        EXPECT_NEAR(count / double(draws), expected, expected * 0.1) << "value " << value;
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomRanges,
                         testing::Values(RangeCase{0, 5}, RangeCase{7, 7}, RangeCase{200, 120},
                                         RangeCase{1, 14}, RangeCase{0, 1}),
                         [](const testing::TestParamInfo<RangeCase>& info) {
                             return "From" + std::to_string(info.param.low) + "To" + std::to_string(info.param.high);
                         });

// Pre-fill on an empty tunnel: 21 arcs, placed in passes 1, 13, ..., 241,
// the last pass 248 — whatever the stage size. An arc placed in pass p has
// grown in every later pass; the oldest stops growing when it is found wide.
class PreFill : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PreFill, TwentyOneArcsInPassesOneToTwoFortyOne) {
    GameRun run(GetParam().first, GetParam().second);
    auto game = run.game();
    const auto arcs = run.tunnel();
    ASSERT_EQ(arcs.size(), 21u);
    EXPECT_EQ(game->initial, 0);
    const int lastPass = 248;
    for (size_t k = 0; k < arcs.size(); ++k) {
        const int placedIn = 241 - 12 * static_cast<int>(k);
        const int growths = k + 1 == arcs.size() ? lastPass - 2 : lastPass - placedIn;
        const double scale = 0.02 * std::pow(1.03, growths);
        EXPECT_NEAR(arcs[k]->scaleX() / scale, 1.0, 1e-9) << "arc placed in pass " << placedIn;
    }
    // The oldest is the first runway arc: 28.77 times as large, 1783 wide.
    EXPECT_NEAR(arcs.back()->scaleX(), 28.77, 5e-3);
    EXPECT_GE(arcs.back()->width(), game->width2);
    EXPECT_LT(arcs.back()->width() / 1.03, game->width2);
    EXPECT_NEAR(arcs.back()->width(), 1783, 1);
    // The newest had not yet outgrown 0.028 when the pre-fill ended.
    EXPECT_LT(arcs.front()->scaleX(), 0.028);
}

INSTANTIATE_TEST_SUITE_P(Stages, PreFill,
                         testing::Values(std::make_pair(810, 520), std::make_pair(1920, 1080),
                                         std::make_pair(320, 200)),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

TEST(PreFillArcs, TenRunwayArcsBelowTheCentreThenElevenRandomOnes) {
    GameRun run(810, 520, nullptr, /*scripted=*/true);
    auto game = run.scripted();
    const auto arcs = run.tunnel();
    ASSERT_EQ(arcs.size(), 21u);
    // Oldest first: the ten runway arcs, never turned.
    for (size_t i = 0; i < 10; ++i) {
        const auto& arc = *std::dynamic_pointer_cast<platform::Sprite>(arcs[arcs.size() - 1 - i]);
        EXPECT_NEAR(arc.x(), 405, 1e-6);
        EXPECT_NEAR(arc.y(), 260, 1e-6);
        EXPECT_NEAR(arc.rotation(), 0.0, 1e-9);
        const auto& commands = arc.graphics()->commands();
        ASSERT_EQ(commands.size(), 16u);  // style, fill, move, 12 lines, end
        EXPECT_EQ(commands[0], platform::GraphicsCommand(gfx::LineStyle{}));
        EXPECT_EQ(commands[1], platform::GraphicsCommand(gfx::BeginFill{0x0000FF, 1.0}));
        EXPECT_EQ(commands.back(), platform::GraphicsCommand(gfx::EndFill{}));
    }
    // Every arc draws its span, runway arcs included; random ones also an angle.
    std::vector<std::tuple<int, int, int>> spanDraws, angleDraws;
    for (const auto& draw : game->draws) {
        (std::get<0>(draw) == 200 ? spanDraws : angleDraws).push_back(draw);
    }
    EXPECT_EQ(spanDraws.size(), 21u);
    EXPECT_EQ(angleDraws.size(), 11u);
    for (const auto& draw : spanDraws) EXPECT_EQ(std::get<1>(draw), 330);
    for (const auto& draw : angleDraws) {
        EXPECT_EQ(std::get<0>(draw), 0);
        EXPECT_EQ(std::get<1>(draw), 360);
    }
}

struct RandomArcCase {
    int span;
    int steps;  // floor(span / 8 + 0.5)
    int angle;
};

TEST(PreFillArcs, RandomArcsSpanTheirDegreesOver359InRoundedSteps) {
    const std::vector<RandomArcCase> cases = {
        {200, 25, 0},  {330, 41, 90}, {110, 14, 360}, {204, 26, 45},  {212, 27, 180}, {219, 27, 271},
        {220, 28, 5},  {300, 38, 17}, {240, 30, 300}, {210, 26, 123}, {250, 31, 359}};
    GameRun run(810, 520, nullptr, /*scripted=*/true);
    auto game = run.scripted();
    // The second pre-fill, on an empty tunnel, with every draw scripted:
    // ten runway spans, then a span and an angle per random arc.
    run.clearTunnel();
    game->script.assign(10, 250);
    for (const auto& c : cases) {
        game->script.push_back(c.span);
        game->script.push_back(c.angle);
    }
    game->floorFiller();
    EXPECT_TRUE(game->script.empty());
    const auto arcs = run.tunnel();
    ASSERT_EQ(arcs.size(), 21u);
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        // The newest arc was placed last.
        const auto& arc = *std::dynamic_pointer_cast<platform::Sprite>(arcs[cases.size() - 1 - i]);
        SCOPED_TRACE("span " + std::to_string(c.span));
        EXPECT_EQ(countLines(*arc.graphics()), 2 * c.steps + 2);
        const auto points = pathPoints(*arc.graphics());
        // From angle 0 over span * 360 / 359 degrees, on the inner rim.
        EXPECT_NEAR(points[0].x, 60, 1e-9);
        EXPECT_NEAR(points[0].y, 0, 1e-9);
        const double end = 2 * platform::Math::PI * c.span / 359.0;
        EXPECT_NEAR(points[c.steps].x, 60 * std::cos(end), 1e-9);
        EXPECT_NEAR(points[c.steps].y, 60 * std::sin(end), 1e-9);
        // Turned by the angle, at the centre, at the scale it grew to.
        const double turn = arc.rotation() * platform::Math::PI / 180;
        const double want = c.angle * platform::Math::PI / 180;
        EXPECT_NEAR(std::cos(turn), std::cos(want), 1e-9);
        EXPECT_NEAR(std::sin(turn), std::sin(want), 1e-9);
        EXPECT_NEAR(arc.x(), 405, 1e-6);
        EXPECT_NEAR(arc.y(), 260, 1e-6);
        EXPECT_NEAR(arc.scaleX(), arc.scaleY(), 1e-12);
    }
    EXPECT_EQ(game->radRandom, 250);
}

// The pre-fill's own tests against its limits: exactly width2 wide ends it,
// exactly 0.028 at index 2 places nothing.
struct LimitCase {
    const char* what;
    bool wideAtLimit;       // the marker arc exactly width2 wide, else just under
    bool newestAboveLimit;  // the child at index 2 just over 0.028, else exactly
};

class PreFillLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(PreFillLimits, ComparisonsAtTheirEdges) {
    const LimitCase& c = GetParam();
    GameRun run;
    auto game = run.game();
    run.clearTunnel();
    auto wide = gametest::unitSquare("Arc");
    wide->setScaleX(c.wideAtLimit ? game->width2 : std::nextafter(game->width2, 0.0));
    ASSERT_EQ(wide->width(), wide->scaleX());
    // Not a tunnel name: it sits at index 2 without being grown.
    auto newest = gametest::unitSquare("Marker");
    newest->setScaleX(c.newestAboveLimit ? std::nextafter(0.028, 1.0) : 0.028);
    run.stage()->addChildAt(wide, 2);
    run.stage()->addChildAt(newest, 2);
    const platform::Matrix before = wide->matrix();

    game->floorFiller();

    if (c.wideAtLimit) {
        // Found wide in the first pass and left as it was.
        EXPECT_EQ(wide->matrix(), before);
    } else {
        // Grown once in the first pass, found wide in the second.
        EXPECT_NEAR(wide->scaleX(), before.a * 1.03, 1e-6);
    }
    EXPECT_EQ(run.tunnel().size(), c.newestAboveLimit ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, PreFillLimits,
    testing::Values(LimitCase{"exactlyWide_exactlyAtScale", true, false},
                    LimitCase{"exactlyWide_aboveScale", true, true},
                    LimitCase{"justUnderWide_exactlyAtScale", false, false},
                    LimitCase{"justUnderWide_aboveScale", false, true}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.what); });

TEST(PreFillRuns, ALaterPreFillResetsTheRunAndAddsNoSecondBackgroundOrQuad) {
    GameRun run;
    auto game = run.game();
    run.clearTunnel();
    game->ball->setAlpha(0.25);
    game->jumping = false;
    game->speedSlidePower = 1;
    game->speedSlideMax = 9;
    game->arrowKeyDown = game->arrowKeyLeft = game->arrowKeyRight = true;
    // The spin of the run before does not turn the new tunnel.
    game->speedSlide = 3.5;

    game->floorFiller();

    EXPECT_EQ(game->ball->alpha(), 1.0);
    EXPECT_TRUE(game->jumping);
    EXPECT_EQ(game->speedSlidePower, 0.05);
    EXPECT_EQ(game->speedSlideMax, 4.0);
    EXPECT_EQ(game->initial, 0);
    EXPECT_FALSE(game->arrowKeyDown || game->arrowKeyLeft || game->arrowKeyRight);
    EXPECT_EQ(game->speedSlide, 0.0);
    int backgrounds = 0, quads = 0;
    for (const auto& child : run.stage()->children()) {
        backgrounds += child->name() == "Background";
        quads += child->name() == "Quad";
    }
    EXPECT_EQ(backgrounds, 1);
    EXPECT_EQ(quads, 1);
    const auto arcs = run.tunnel();
    ASSERT_EQ(arcs.size(), 21u);
    for (size_t i = 0; i < 10; ++i) EXPECT_NEAR(arcs[arcs.size() - 1 - i]->rotation(), 0.0, 1e-9);
}

TEST(PreFillRuns, WithoutThreeChildrenOnTheStageThePassFailsWithARangeError) {
    platform::HeadlessApp app;
    std::shared_ptr<quolm::Main> game;
    app.start([&] {
        game = std::make_shared<quolm::Main>();
        game->once = false;  // nothing puts the background and the balls up
        game->inited = true;  // no scene either
        platform::Lib::current()->addChild(game);
    });
    ASSERT_EQ(app.stage()->numChildren(), 1);
    try {
        game->floorFiller();
        FAIL() << "no failure";
    } catch (const platform::RangeError& failure) {
        EXPECT_STREQ(failure.what(), "getChildAt : index out of bounds 2/1");
    }
}

}  // namespace
