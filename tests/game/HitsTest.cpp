// HitsTest.cpp — the end of every frame: what lies under the ball hurts it
// or hands it a star, its health recovers, the score counts and the score
// text follows.
#include <algorithm>
#include <cmath>

#include "platform/events/Listener.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameRun;
using platform::HeadlessBackend;

constexpr int kSpace = 32;

// The ball at rest on the play screen with a still tunnel: nothing grows
// or turns, no new object is due, and the objects a test lays under the
// probe stay where they are put.
class HitRig {
    // First, so that the game below goes before the headless program does.
    GameRun run_;

public:
    // The ball rests at `ballY`; at 810 x 520 that is where the first fall
    // comes to rest.
    HitRig(int width = 810, int height = 520, double ballY = 467.124)
        : run_(width, height, gametest::fullCatalogue(), /*scripted=*/true), radius_(width / 30.0) {
        game = run_.scripted();
        stage = run_.stage();
        stage->removeChild(stage->getChildByName("HelpBitmap"));
        run_.clearTunnel();
        quolm::Main* main = game.get();
        game->ball->removeEventListener("enterFrame", platform::Listener{main, &quolm::Main::moveBallDown});
        game->jumping = false;
        game->ball->setY(ballY);
        game->wildStepSpeed = 0.025;  // growth 1.025 - 0.025: none
        game->frameCountSave = -1000;  // no pickup lately
        // The newest object at 0.02 keeps new ones away; it draws nothing.
        keeper_ = std::make_shared<platform::Sprite>();
        keeper_->setName("Arc");
        keeper_->setScaleX(0.02);
        keeper_->setScaleY(0.02);
        stage->addChildAt(keeper_, 2);
        plays_ = HeadlessBackend::plays.size();
        folder_ = run_.catalogue().pathOf("");
    }

    // Level with the ball's right edge, one radius below its lowest point,
    // in the ball's own coordinates: (ball.x + 27, ball.y + 54) at 810 x 520.
    platform::Point probe() const {
        return platform::Point(game->ball->x() + radius_, game->ball->y() + 2 * radius_);
    }

    // Objects covering the probe, newest first, laid between the keeper and
    // the balls.
    std::vector<std::shared_ptr<platform::Sprite>> lay(const std::vector<std::string>& names) {
        std::vector<std::shared_ptr<platform::Sprite>> laid;
        int at = 3;
        for (const auto& name : names) {
            auto square = gametest::unitSquare(name);
            square->setX(probe().x - 50);
            square->setY(probe().y - 50);
            square->setScaleX(100);
            square->setScaleY(100);
            stage->addChildAt(square, at++);
            laid.push_back(square);
        }
        return laid;
    }

    void frame(int count = 1) { run_.app().frame(count); }
    GameRun& run() { return run_; }

    // Sounds played since the rig was set up, by asset id, with their volumes.
    std::vector<std::pair<std::string, double>> sounds() const {
        std::vector<std::pair<std::string, double>> out;
        for (size_t i = plays_; i < HeadlessBackend::plays.size(); ++i) {
            const auto& play = HeadlessBackend::plays[i];
            out.emplace_back(play.path.substr(folder_.size()), play.volume);
        }
        return out;
    }

    bool onMenu() const { return stage->contains(game->menuBitmap); }

    std::shared_ptr<gametest::ScriptedMain> game;
    std::shared_ptr<platform::Stage> stage;

private:
    double radius_;
    std::shared_ptr<platform::Sprite> keeper_;
    size_t plays_ = 0;
    std::string folder_;
};

// ---- which object decides ------------------------------------------------

using Played = std::pair<std::string, double>;  // asset id, volume
const Played hurtSound{"audio/error.wav", 0.15};

struct DecideCase {
    const char* name;
    std::vector<std::string> under;  // newest first
    double alpha;                    // after one frame, from 0.5
    std::vector<Played> sounds;
    bool redTaken;
};

class Decide : public testing::TestWithParam<DecideCase> {};

// The whole outcome of one frame: over safe ground the ball only recovers,
// nothing sounds, the run goes on and the frame is counted.
TEST_P(Decide, TheEntryThatDecidesDependsOnHowManyLieUnderTheBall) {
    const DecideCase& c = GetParam();
    HitRig rig;
    rig.lay(c.under);
    auto hits = rig.stage->getObjectsUnderPoint(rig.probe());
    ASSERT_EQ(hits.size(), c.under.size() + 1);
    EXPECT_EQ(hits[0]->name(), "Background");
    rig.game->ball->setAlpha(0.5);
    rig.game->frameCount = 200;
    rig.game->script = {2};  // the sound of a red star taken

    rig.frame();
    EXPECT_NEAR(rig.game->ball->alpha(), c.alpha, 1e-12);
    EXPECT_EQ(rig.sounds(), c.sounds);
    EXPECT_FALSE(rig.onMenu());
    EXPECT_EQ(rig.game->frameCount, 201);
    const auto laid = std::find(c.under.begin(), c.under.end(), "ArcRed");
    if (laid != c.under.end()) {
        EXPECT_EQ(!rig.stage->getChildByName("ArcRed"), c.redTaken);
    }
    if (!c.under.empty()) {
        EXPECT_EQ(rig.game->displayCount, c.under.size() == 2 ? 2 : 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, Decide,
    testing::Values(
        DecideCase{"NothingIsAGap", {}, 0.45, {hurtSound}, false},
        DecideCase{"OneArcIsSafe", {"Arc"}, 0.55, {}, false},
        DecideCase{"OneBlackArcHurts", {"ArcBlack"}, 0.05, {hurtSound}, false},
        DecideCase{"OfTwoTheOlderDecidesBlack", {"Arc", "ArcBlack"}, 0.05, {hurtSound}, false},
        DecideCase{"OfTwoTheOlderDecidesSafe", {"ArcBlack", "Arc"}, 0.55, {}, false},
        DecideCase{"ARedStarOverAnOlderArcIsNotTaken", {"ArcRed", "Arc"}, 0.55, {}, false},
        DecideCase{"OfThreeTheNewestDecides", {"ArcBlack", "Arc", "Arc"}, 0.05, {hurtSound}, false},
        DecideCase{"OfThreeTheNewestRedStarIsTaken", {"ArcRed", "Arc", "Arc"}, 0.55,
                   {{"audio/p2.wav", 0.2}}, true},
        DecideCase{"OfFourTheNewestDecides", {"Arc", "ArcBlack", "ArcBlack", "ArcBlack"}, 0.55, {},
                   false}),
    [](const testing::TestParamInfo<DecideCase>& info) { return std::string(info.param.name); });

// ---- the probe -----------------------------------------------------------

struct ProbeCase {
    const char* name;
    int width, height;
    double ballY;
    double radius;  // of the ball: a thirtieth of the stage width
    double tilt;    // of the ball's container, in degrees
};

class ProbePoint : public testing::TestWithParam<ProbeCase> {};

// A black square with one edge a pixel to one side of the point or the
// other: the ball is hurt by it exactly when the square holds the point.
TEST_P(ProbePoint, LiesLevelWithTheBallsRightEdgeOneRadiusBelowIt) {
    const ProbeCase& c = GetParam();
    HitRig rig(c.width, c.height, c.ballY);
    rig.game->rotateCenter(rig.game->quad, c.tilt, 1);
    const double px = rig.game->ball->x() + c.radius, py = rig.game->ball->y() + 2 * c.radius;

    struct Square {
        const char* edge;
        double left, top;  // from the point
        bool holds;
    };
    const Square squares[] = {
        {"left edge a pixel before", -1, -50, true},   {"left edge a pixel past", 1, -50, false},
        {"right edge a pixel past", -99, -50, true},   {"right edge a pixel before", -101, -50, false},
        {"top edge a pixel above", -50, -1, true},     {"top edge a pixel below", -50, 1, false},
        {"bottom edge a pixel below", -50, -99, true}, {"bottom edge a pixel above", -50, -101, false},
    };
    for (const Square& q : squares) {
        auto square = gametest::unitSquare("ArcBlack");
        square->setX(px + q.left);
        square->setY(py + q.top);
        square->setScaleX(100);
        square->setScaleY(100);
        rig.stage->addChildAt(square, 3);
        rig.game->ball->setAlpha(1.0);
        rig.frame();
        EXPECT_NEAR(rig.game->ball->alpha(), q.holds ? 0.55 : 0.95, 1e-12) << q.edge;
        rig.stage->removeChild(square);
    }
}

INSTANTIATE_TEST_SUITE_P(
    StageSizes, ProbePoint,
    testing::Values(ProbeCase{"Window", 810, 520, 467.124, 27, 0},
                    ProbeCase{"WindowTilted", 810, 520, 467.124, 27, 20},
                    ProbeCase{"FullScreenTilted", 1920, 1080, 880, 64, -20}),
    [](const testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

// The background picture ends at 530; the probe of a ball that has just
// landed lies below it and still finds the ground.
TEST(Probe, BelowTheBackgroundPictureTheBackgroundIsStillFirst) {
    HitRig rig;
    rig.game->ball->setY(481.667);
    ASSERT_GT(rig.probe().y, 530);
    rig.lay({"Arc"});
    const auto hits = rig.stage->getObjectsUnderPoint(rig.probe());
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], rig.game->stageBackground);
    rig.frame();
    EXPECT_EQ(rig.game->ball->alpha(), 1.0);
    EXPECT_TRUE(rig.sounds().empty());
}

// A star's outline is no part of it: the ball takes it only over its fill.
TEST(Probe, AStarCountsWhereItsFillIsNotItsOutline) {
    HitRig rig;
    auto star = std::make_shared<platform::Sprite>();
    quolm::Pen pen(star->graphics());
    star->graphics()->beginFill(0xFF0000);
    pen.drawStar(10, 20, 5, 5, 15, 0);
    star->graphics()->endFill();
    star->setName("ArcRed");
    star->setScaleX(20);
    star->setScaleY(20);
    // The top tip at local (10, 5); its outline reaches half a unit (10
    // pixels) beyond it.
    const platform::Point p = rig.probe();
    rig.stage->addChildAt(star, 3);
    auto hitAt = [&](double tipOffset) {
        star->setX(p.x - 10 * 20);
        star->setY(p.y - 5 * 20 + tipOffset);
        for (const auto& o : rig.stage->getObjectsUnderPoint(p)) {
            if (o == star) return true;
        }
        return false;
    };
    EXPECT_TRUE(hitAt(-2));  // the tip's fill, 2 pixels in
    EXPECT_FALSE(hitAt(5));  // 5 pixels beyond the tip, on the outline
    EXPECT_FALSE(hitAt(0.5));
}

// ---- fading --------------------------------------------------------------

struct FadeCase {
    const char* name;
    std::vector<std::string> under;
    int lastAliveFrame;
};

class Fade : public testing::TestWithParam<FadeCase> {};

TEST_P(Fade, TheRunEndsAtTheFirstHurtThatFindsTheBallFadedOut) {
    HitRig rig;
    rig.lay(GetParam().under);
    const int last = GetParam().lastAliveFrame;
    std::vector<double> alphas;
    for (int f = 1; f <= last; ++f) {
        rig.frame();
        ASSERT_FALSE(rig.onMenu()) << "frame " << f;
        alphas.push_back(rig.game->ball->alpha());
    }
    rig.frame();
    EXPECT_TRUE(rig.onMenu());
    if (GetParam().under.empty()) {
        // 0.95, 0.90, ...; unclamped, the 20th leaves it just above 0.
        EXPECT_NEAR(alphas[0], 0.95, 1e-12);
        EXPECT_GT(alphas[19], 0.0);
        EXPECT_LT(alphas[19], 1e-12);
        EXPECT_NEAR(alphas[20], -0.05, 1e-9);
    } else {
        EXPECT_NEAR(alphas[0], 0.55, 1e-12);
        EXPECT_NEAR(alphas[1], 0.10, 1e-12);
        EXPECT_NEAR(alphas[2], -0.35, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Grounds, Fade,
                         testing::Values(FadeCase{"Gap", {}, 21}, FadeCase{"BlackArc", {"ArcBlack"}, 3}),
                         [](const testing::TestParamInfo<FadeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Fade, AtExactlyZeroTheRunEndsAboveZeroTheBallFades) {
    for (double alpha : {0.0, 1e-300}) {
        HitRig rig;
        rig.game->ball->setAlpha(alpha);
        rig.frame();
        EXPECT_EQ(rig.onMenu(), alpha == 0.0) << alpha;
    }
}

TEST(Fade, OnTheFrameOfTheGameOverTheFrameStillEnds) {
    HitRig rig;
    rig.game->ball->setAlpha(0.0);
    rig.game->frameCount = 44;
    rig.frame();
    ASSERT_TRUE(rig.onMenu());
    // The hurt sound after the menu's music and jingle, the recovery and
    // one more frame counted: the menu shows 45.
    const auto sounds = rig.sounds();
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[2].first, "audio/error.wav");
    EXPECT_NEAR(rig.game->ball->alpha(), 0.05, 1e-12);
    EXPECT_EQ(rig.game->frameCount, 45);
    EXPECT_EQ(rig.game->frameDisplay->htmlText(), " Score: 45 Level 0/6 ");
    // Nothing runs any more.
    rig.frame(3);
    EXPECT_EQ(rig.game->frameCount, 45);
}

TEST(Fade, DuringAJumpAndOverSafeGroundTheBallRecovers) {
    HitRig rig;
    rig.game->ball->setAlpha(0.5);
    rig.game->jumping = true;  // over a gap
    rig.frame();
    EXPECT_NEAR(rig.game->ball->alpha(), 0.55, 1e-12);
    rig.game->jumping = false;
    rig.lay({"Arc"});
    rig.frame(9);
    EXPECT_NEAR(rig.game->ball->alpha(), 1.0, 1e-9);
    rig.frame();
    EXPECT_GE(rig.game->ball->alpha(), 1.0);
    EXPECT_LT(rig.game->ball->alpha(), 1.05);
    EXPECT_TRUE(rig.sounds().empty());
}

TEST(Fade, WhileASurgeRunsEveryGroundIsAGap) {
    HitRig rig;
    rig.lay({"Arc"});
    rig.game->wildCard = quolm::Main::surgeFall;
    rig.game->wildStep = 1.5;
    rig.frame();
    EXPECT_NEAR(rig.game->ball->alpha(), 0.95, 1e-12);
}

// ---- protection ----------------------------------------------------------

TEST(Protection, APickupAtFrame100ShieldsFrames100To160) {
    HitRig rig;
    rig.game->frameCount = 100;
    rig.game->frameCountSave = 100;
    for (int count = 100; count <= 160; ++count) {
        ASSERT_EQ(rig.game->frameCount, count);
        rig.frame();
        ASSERT_EQ(rig.game->ball->alpha(), 1.0) << "frame " << count;
    }
    EXPECT_TRUE(rig.sounds().empty());
    rig.frame();  // frame 161
    EXPECT_NEAR(rig.game->ball->alpha(), 0.95, 1e-12);
}

// The pickup frame is kept when the next run starts at 0.
TEST(Protection, APickupAtFrame30ShieldsFrames0To90OfTheNextRun) {
    HitRig rig;
    rig.game->frameCount = 0;
    rig.game->frameCountSave = 30;
    rig.frame(91);
    EXPECT_EQ(rig.game->ball->alpha(), 1.0);
    rig.frame();
    EXPECT_NEAR(rig.game->ball->alpha(), 0.95, 1e-12);
}

TEST(Protection, ARedStarIsTakenInsideTheWindowToo) {
    HitRig rig;
    rig.game->frameCount = 10;
    rig.game->frameCountSave = 0;
    rig.lay({"ArcRed"});
    rig.frame();
    EXPECT_FALSE(rig.stage->getChildByName("ArcRed"));
    EXPECT_EQ(rig.game->frameCountSave, 10);
}

// ---- stars ---------------------------------------------------------------

// The child at `index` is a new full ring where `old` stood: old's place and
// size but not its turn, the name "Arc", no outline, and one whole turn from
// angle 0 between the radii 60 and 100 in 45 steps a rim, filled in `color`.
void expectRingFor(HitRig& rig, int index, const std::shared_ptr<platform::DisplayObject>& old,
                   int color) {
    auto ring = std::dynamic_pointer_cast<platform::Sprite>(rig.stage->getChildAt(index));
    ASSERT_TRUE(ring) << index;
    ASSERT_NE(ring, old) << index;
    EXPECT_EQ(ring->name(), "Arc");
    EXPECT_EQ(ring->x(), old->x());
    EXPECT_EQ(ring->y(), old->y());
    EXPECT_NEAR(ring->scaleX(), old->scaleX(), 1e-12);
    EXPECT_NEAR(ring->scaleY(), old->scaleY(), 1e-12);
    EXPECT_EQ(ring->rotation(), 0.0);

    auto want = std::make_shared<platform::Sprite>();
    want->graphics()->lineStyle();
    want->graphics()->beginFill(color);
    rig.game->drawArc(want, 0, 0, 60, 100, 0, 1.0, 45);
    want->graphics()->endFill();
    EXPECT_TRUE(ring->graphics()->commands() == want->graphics()->commands()) << index;
}

TEST(RedStar, TheSixObjectsBelowItBecomeFullRingsWhereTheyStood) {
    HitRig rig;
    const auto laid = rig.lay({"ArcRed", "Arc", "Arc"});  // the star decides
    // Six objects of every kind below the star, turned and scaled.
    std::vector<std::shared_ptr<platform::Sprite>> below;
    const char* kinds[] = {"Arc", "ArcBlack", "ArcGreen", "ArcRed", "Arc", "Arc", "Arc"};
    for (int k = 0; k < 7; ++k) {
        auto s = gametest::unitSquare(kinds[k]);
        s->setX(100 + k);
        s->setY(50 + k);
        s->setRotation(30);
        s->setScaleX(0.5 + k * 0.1);
        s->setScaleY(0.5 + k * 0.1);
        rig.stage->addChildAt(s, 3);  // newest at 3, just above the keeper
        below.insert(below.begin(), s);
    }
    // Index order now: root, background, keeper, the seven (newest first), star...
    rig.game->frameCount = 77;
    rig.game->levelColor = 0x00FF00;
    const int i = rig.stage->getChildIndex(laid[0]);
    ASSERT_EQ(i, 10);
    rig.frame();

    EXPECT_FALSE(rig.stage->contains(laid[0]));
    EXPECT_EQ(rig.game->frameCountSave, 77);
    // Indices 4 to 9: the six just below the star, replaced in place.
    for (int j = 1; j <= 6; ++j) expectRingFor(rig, i - j, below[7 - j], 0x00FF00);
    // The seventh below is untouched.
    EXPECT_EQ(rig.stage->getChildAt(3), below[0]);
}

TEST(RedStar, WithFewerThanSixBelowItOnlyThoseAreReplaced) {
    HitRig rig;
    rig.stage->removeChildAt(2);  // the keeper: the star lies just above the background
    const auto laid = rig.lay({"ArcRed"});
    rig.stage->removeChild(laid[0]);
    rig.stage->addChildAt(laid[0], 2);
    auto older = gametest::unitSquare("ArcBlack");
    older->setX(300);
    older->setY(200);
    older->setRotation(45);
    older->setScaleX(0.02);  // small enough that no new object is due
    older->setScaleY(0.02);
    rig.stage->addChildAt(older, 2);  // one object below the star, at 2
    auto root = rig.stage->getChildAt(0), background = rig.stage->getChildAt(1);
    ASSERT_EQ(rig.stage->getChildIndex(laid[0]), 3);
    const int children = rig.stage->numChildren();
    rig.frame();
    EXPECT_EQ(rig.stage->getChildAt(0), root);
    EXPECT_EQ(rig.stage->getChildAt(1), background);
    EXPECT_FALSE(rig.stage->contains(laid[0]));
    expectRingFor(rig, 2, older, 0x0000FF);
    EXPECT_EQ(rig.stage->numChildren(), children - 1);
}

class RedStarSound : public testing::TestWithParam<int> {};

TEST_P(RedStarSound, ARollOfOneToThreeChoosesOneOfThreeSounds) {
    const int roll = GetParam();
    HitRig rig;
    rig.lay({"ArcRed"});
    rig.game->script = {roll};
    rig.game->draws.clear();
    rig.frame();
    EXPECT_EQ(rig.game->draws, (std::vector<std::tuple<int, int, int>>{{1, 3, roll}}));
    EXPECT_EQ(rig.sounds(), (std::vector<Played>{{"audio/p" + std::to_string(roll) + ".wav", 0.2}}));
}

INSTANTIATE_TEST_SUITE_P(Rolls, RedStarSound, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Roll" + std::to_string(info.param);
                         });

TEST(YellowStar, SetsOffTheSurgeAndAJumpAndStays) {
    HitRig rig;
    const auto laid = rig.lay({"ArcGreen"});
    rig.game->frameCount = 300;
    rig.game->script = {10};
    rig.frame();
    EXPECT_EQ(rig.game->wildCard, quolm::Main::surgeRise);
    EXPECT_EQ(rig.game->frameCountSave, 300);
    EXPECT_TRUE(rig.game->jumping);
    EXPECT_EQ(rig.game->jumpCount, 1);
    EXPECT_TRUE(rig.game->jumpLock);
    EXPECT_TRUE(rig.stage->contains(laid[0]));
    const auto sounds = rig.sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], (std::pair<std::string, double>{"audio/w10.wav", 0.2}));
    // The rise starts with the next frame.
    const double y = rig.game->ball->y();
    rig.frame();
    EXPECT_LT(rig.game->ball->y(), y);
}

TEST(YellowStar, IsNotTakenAgainDuringItsOwnSurge) {
    HitRig rig;
    rig.lay({"ArcGreen"});
    rig.game->wildCard = quolm::Main::surgeRise;
    rig.game->wildStep = 1.1;
    rig.game->frameCountSave = rig.game->frameCount;
    rig.frame();
    EXPECT_FALSE(rig.game->jumping);
    EXPECT_TRUE(rig.sounds().empty());
}

// ---- score ---------------------------------------------------------------

TEST(Score, OnTheHelpScreenNothingCountsAndTheTextIsRewrittenEachFrame) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    for (int f = 0; f < 30; ++f) {
        game->frameDisplayShow->setHtmlText("x");
        run.app().frame();
        ASSERT_EQ(game->frameCount, 0);
        ASSERT_EQ(game->frameDisplayShow->htmlText(), " Score: 0 Level 0/6 ");
    }
    EXPECT_EQ(game->ball->alpha(), 1.0);
}

TEST(Score, CountsFramesOfPlayAndWritesTheTextEveryFifth) {
    HitRig rig;
    rig.lay({"Arc"});
    rig.game->levelColor = 0xFF9000;
    rig.game->levelLock = 5;
    rig.frame(4);
    EXPECT_EQ(rig.game->frameCount, 4);
    EXPECT_EQ(rig.game->frameDisplayShow->htmlText(), "0");
    rig.frame();
    EXPECT_EQ(rig.game->frameDisplayShow->htmlText(), " Score: 5 Level 5/6 ");
    EXPECT_EQ(rig.game->frameDisplay->htmlText(), " Score: 5 Level 5/6 ");
    EXPECT_EQ(rig.game->frameDisplayShow->textColor(), 0xFF9000);
    EXPECT_EQ(rig.game->frameDisplay->textColor(), 0xFF9000);
}

TEST(Score, TheTextMovesToTheCornerOneUpdateLate) {
    HitRig rig;
    rig.lay({"Arc"});
    auto text = rig.game->frameDisplayShow;
    const double narrow = text->width();  // "0"
    rig.frame(5);
    // Placed by the width of "0", then the long text was written.
    EXPECT_EQ(text->x(), 810 - narrow - 10);
    const double wide = text->width();
    ASSERT_GT(wide, narrow);
    rig.frame(5);
    EXPECT_EQ(text->x(), 810 - wide - 10);
    EXPECT_EQ(text->y(), 520 - text->height() - 10);
}

TEST(Score, SpaceEndsTheHelpScreenAndTheCountStarts) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    run.app().frame(3);
    run.app().keyDown(kSpace);
    run.app().frame(3);
    EXPECT_EQ(game->frameCount, 3);
}

}  // namespace
