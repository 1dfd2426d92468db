// MenuTest.cpp — the end of a run, the menu, the choice of level by the
// click's position, and what the next run starts from.
#include "platform/events/Listener.h"
#include "platform/system/Runtime.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameRun;
using platform::HeadlessBackend;

// Key code the menu and the run both treat as Space; the StartKeys cases also accept 10 as a start
// key.
constexpr int kSpace = 32;

// Gives the raw pointer that platform::Listener takes as its target, next to a member function of
// quolm::Main, so the listeners below can be named by that object and method pair. The shared_ptr
// keeps ownership.
quolm::Main* mainOf(const std::shared_ptr<quolm::Main>& game) { return game.get(); }

// Ends the run the way play ends it: the faded ball hurt over a gap, here
// by lifting it far above the tunnel.
void reachMenu(GameRun& run) {
    auto game = run.game();
    auto stage = run.stage();
    // Takes the help overlay off the stage when one is there. getChildByName returns nothing when
    // there is no overlay, and then nothing is removed.
    if (auto help = stage->getChildByName("HelpBitmap")) stage->removeChild(help);
    quolm::Main* main = mainOf(game);
    // Both the fall and the rise handlers are removed, so whichever one is registered stops moving
    // the ball. The position set below then holds until the game's own frame logic sees it.
    game->ball->removeEventListener("enterFrame", platform::Listener{main, &quolm::Main::moveBallDown});
    game->ball->removeEventListener("enterFrame", platform::Listener{main, &quolm::Main::moveBallUp});
    game->jumping = false;
    game->ball->setY(-1000);
    game->ball->setAlpha(0.0);
    // Puts the saved frame count 1000 frames behind the current one, so the gap between them is
    // large when the frame below runs.
    game->frameCountSave = game->frameCount - 1000;
    // A single frame is enough for the game's own per-frame logic to end the run and put the menu
    // up.
    run.app().frame();
    // An ASSERT in a void helper returns only from the helper. The calling test carries on after
    // it, but gtest still marks the test failed.
    ASSERT_TRUE(stage->contains(game->menuBitmap));
}

// Strips the catalogue's base, found as pathOf(""), from a full path. With a base B, B +
// "audio/menu.wav" gives "audio/menu.wav". substr throws std::out_of_range if the path is shorter
// than the base.
std::string idOf(GameRun& run, const std::string& path) {
    return path.substr(run.catalogue().pathOf("").size());
}

// Counts how many of the two level tunes are sounding. The tests expect 0 on the menu and 1 during
// a run, never 2.
int levelTunes(GameRun& run) {
    return HeadlessBackend::sounding(run.catalogue().pathOf("audio/levela.wav")) +
           HeadlessBackend::sounding(run.catalogue().pathOf("audio/levelb.wav"));
}

// Counts how many copies of the menu tune are sounding. The tests expect exactly 1 on the menu.
int menuTunes(GameRun& run) {
    return HeadlessBackend::sounding(run.catalogue().pathOf("audio/menu.wav"));
}

// ---- game over -----------------------------------------------------------

TEST(GameOver, TheMenuComesUpOverTheFrozenRun) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    auto stage = run.stage();
    // Set before the game over so that the EXPECT_FALSE below shows reaching the menu clears it.
    game->jumpLock = true;
    // Only plays started after this index come from the game over, which is why the slice below
    // begins at `before`.
    const size_t before = HeadlessBackend::plays.size();
    reachMenu(run);

    // On the menu the stage keeps only a keyDown handler and a click handler. The run's frame and
    // key-release handlers are gone, and so is the ball's frame handler.
    EXPECT_EQ(stage->listenerCount("enterFrame"), 0);
    EXPECT_EQ(stage->listenerCount("keyUp"), 0);
    EXPECT_EQ(stage->listenerCount("keyDown"), 1);
    EXPECT_EQ(stage->listenerCount("click"), 1);
    EXPECT_EQ(game->ball->listenerCount("enterFrame"), 0);
    EXPECT_FALSE(game->jumpLock);

    // The score box over the menu picture, on top of the run that ended.
    const int n = stage->numChildren();
    // The score box is topmost, with the menu picture just under it, and both sit above the run's
    // own children.
    EXPECT_EQ(stage->getChildAt(n - 1), game->frameDisplay);
    EXPECT_EQ(stage->getChildAt(n - 2), game->menuBitmap);
    EXPECT_FALSE(stage->contains(game->frameDisplayShow));

    // The level tune stops; the menu tune and the jingle start.
    EXPECT_FALSE(game->stt->playing());
    EXPECT_EQ(levelTunes(run), 0);
    EXPECT_EQ(menuTunes(run), 1);
    std::vector<platform::HeadlessSoundPlay> plays(HeadlessBackend::plays.begin() + before,
                                                   HeadlessBackend::plays.end());
    ASSERT_GE(plays.size(), 2u);
    EXPECT_EQ(idOf(run, plays[0].path), "audio/menu.wav");
    // The menu tune loops 99999 times at volume 0.15, the same volume `st2` reports in SceneTest.
    // The level tunes loop 999999 times instead.
    EXPECT_EQ(plays[0].loops, 99999);
    EXPECT_EQ(plays[0].volume, 0.15);
    EXPECT_EQ(idOf(run, plays[1].path), "audio/gameover.wav");
    EXPECT_EQ(plays[1].loops, 0);
    EXPECT_EQ(plays[1].volume, 0.75);

    // Nothing moves any more; the stage is still drawn.
    const auto arcs = run.tunnel();
    // Records the newest arc's scale, the ball's height and the draw count. The ten frames below
    // must change only the draw count, by exactly 10.
    const double scale = arcs.back()->scaleX();
    const double y = game->ball->y();
    const int drawn = HeadlessBackend::framesDrawn;
    run.app().frame(10);
    EXPECT_EQ(arcs.back()->scaleX(), scale);
    EXPECT_EQ(game->ball->y(), y);
    EXPECT_EQ(run.tunnel().size(), arcs.size());
    EXPECT_EQ(HeadlessBackend::framesDrawn, drawn + 10);
    // Key releases reach nobody.
    run.app().keyDown(37);
    EXPECT_FALSE(game->arrowKeyLeft);
}

// ---- the choice of level -------------------------------------------------

struct ClickCase {
    const char* name;
    double x, y;
    // Index into the expected-levels table below. The value 0 stands for the first run's settings,
    // which a click on no tile keeps on the first menu.
    int level;  // 0: no tile, the level before stays
};

// Value-parameterised fixture. Each ClickCase becomes one test, named by its `name` field.
class LevelChoice : public testing::TestWithParam<ClickCase> {};

TEST_P(LevelChoice, TheClicksPositionChoosesTheLevel) {
    const ClickCase& c = GetParam();
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    reachMenu(run);
    // A single click on the menu picks the level from the click's position and starts the next
    // run.
    run.app().click(c.x, c.y);

    // The per-level values the game is expected to take. `radRand`, `tiltChance` and `speed` are
    // compared with `radRand`, `radRandTiltChance` and `wildStepSpeed`.
    struct Level {
        int radRand, tiltChance;
        double speed;
        int color;
        std::shared_ptr<platform::Bitmap> background;
    };
    // Indexed by levelLock, 0 to 6. From level 1 to level 6, radRand and speed go down while the
    // tilt chance goes up. Row 0 differs from row 1 only in colour and background.
    const Level levels[] = {
        {330, 5, 0.005, 0x0000FF, game->stageBack},  // the first run's
        {330, 5, 0.005, 0x00FF00, game->stageBack1}, {300, 7, 0.004, 0xC0FF00, game->stageBack2},
        {240, 8, 0.003, 0xE9FE00, game->stageBack3}, {210, 9, 0.002, 0xFCFF00, game->stageBack4},
        {120, 10, 0.001, 0xFF9000, game->stageBack5}, {110, 12, 0.001, 0xFF0000, game->stageBack6},
    };
    const Level& want = levels[c.level];
    EXPECT_EQ(game->levelLock, c.level);
    EXPECT_EQ(game->radRand, want.radRand);
    EXPECT_EQ(game->radRandTiltChance, want.tiltChance);
    EXPECT_EQ(game->wildStepSpeed, want.speed);
    EXPECT_EQ(game->levelColor, want.color);
    EXPECT_EQ(game->stageBackground, want.background);
    // After a menu click the background is at index 0 and the display root at 1. On the first run,
    // SceneTest finds them the other way round, so LongGame accepts either order.
    EXPECT_EQ(run.stage()->getChildAt(0), want.background);
    EXPECT_EQ(want.background->name(), "Background");
    EXPECT_EQ(run.stage()->getChildAt(1), platform::Lib::current());
    // The new run's tunnel is in the level's colour.
    auto newest = std::dynamic_pointer_cast<platform::Sprite>(run.stage()->getChildAt(2));
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->name(), "Arc");
    // The arc's second recorded drawing command must be a fill in the level's colour at full
    // alpha.
    EXPECT_EQ(newest->graphics()->commands()[1],
              platform::GraphicsCommand(platform::gfx::BeginFill{want.color, 1.0}));
}

// Each boundary exactly and half a pixel either side. The tests are strict
// and each one that holds overrides the ones before, so a point on a
// boundary matches none and keeps the level before: on the first menu, 0.
INSTANTIATE_TEST_SUITE_P(
    Clicks, LevelChoice,
    testing::Values(ClickCase{"TopLeft", 296, 100, 1}, ClickCase{"TopMiddle", 400, 100, 2},
                    ClickCase{"TopRight", 600, 100, 3}, ClickCase{"BottomLeft", 100, 300, 4},
                    ClickCase{"BottomMiddle", 400, 300, 5}, ClickCase{"BottomRight", 600, 300, 6},
                    // The upper row splits at 297 and 513.
                    ClickCase{"JustBeforeTheTopSplitLeft", 296.5, 100, 1},
                    ClickCase{"OnTheTopSplitLeft", 297, 100, 0},
                    ClickCase{"JustPastTheTopSplit", 297.5, 100, 2},
                    ClickCase{"JustBeforeTheTopSplitRight", 512.5, 100, 2},
                    ClickCase{"OnTheTopSplitRight", 513, 100, 0},
                    ClickCase{"JustPastTheTopSplitRight", 513.5, 100, 3},
                    // The lower row splits at 298 and 513.
                    ClickCase{"JustPastTheTopSplitBelow", 297.5, 300, 4},
                    ClickCase{"OnTheBottomSplitLeft", 298, 300, 0},
                    ClickCase{"JustPastTheBottomSplitLeft", 298.5, 300, 5},
                    ClickCase{"JustBeforeTheBottomSplitRight", 512.5, 300, 5},
                    ClickCase{"OnTheBottomSplitRight", 513, 300, 0},
                    ClickCase{"JustPastTheBottomSplitRight", 513.5, 300, 6},
                    // The rows split at 272, in every column.
                    ClickCase{"AboveTheRowSplitLeft", 100, 271.5, 1},
                    ClickCase{"OnTheRowSplitLeft", 100, 272, 0},
                    ClickCase{"BelowTheRowSplitLeft", 100, 272.5, 4},
                    ClickCase{"AboveTheRowSplit", 400, 271.5, 2},
                    ClickCase{"OnTheRowSplit", 400, 272, 0},
                    ClickCase{"BelowTheRowSplit", 400, 272.5, 5},
                    ClickCase{"AboveTheRowSplitRight", 600, 271.5, 3},
                    ClickCase{"OnTheRowSplitRight", 600, 272, 0},
                    ClickCase{"BelowTheRowSplitRight", 600, 272.5, 6},
                    // Below 520 and right of 520, level 1 overrides level 6.
                    ClickCase{"FarBottomRightIsLevelOne", 600, 600, 1},
                    ClickCase{"BelowTheStageNearTheSplit", 515, 600, 6},
                    ClickCase{"BelowTheStageLeft", 100, 600, 4},
                    ClickCase{"BelowTheStageMiddle", 400, 600, 5},
                    ClickCase{"BelowTheStageJustBefore520", 519.5, 600, 6},
                    ClickCase{"BelowTheStageOn520", 520, 600, 6},
                    ClickCase{"BelowTheStageJustPast520", 520.5, 600, 1},
                    ClickCase{"RightJustAbove520", 600, 519.5, 6},
                    ClickCase{"RightOn520", 600, 520, 6},
                    ClickCase{"RightJustBelow520", 600, 520.5, 1}),
    [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

// Level 3 is chosen on the first menu. A click on the row split at y = 272 then matches no tile on
// the second menu, so level 3 is replayed with its colour and background.
TEST(LevelChoice, NoTileOnALaterMenuReplaysTheLevelBefore) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    reachMenu(run);
    run.app().click(600, 100);
    ASSERT_EQ(game->levelLock, 3);
    reachMenu(run);
    run.app().click(400, 272);
    EXPECT_EQ(game->levelLock, 3);
    EXPECT_EQ(game->levelColor, 0xE9FE00);
    EXPECT_EQ(run.stage()->getChildAt(0), game->stageBack3);
    // The first run's background is no longer on the stage once a later level's background has
    // replaced it.
    EXPECT_FALSE(run.stage()->contains(game->stageBack));
}

// The tile regions are fixed in stage pixels, so (600, 300) is tile 6 even at 1920x1080. The ball
// starts at half the width and two thirds of the height: 960 and 720.
TEST(LevelChoice, OnALargerStageTheTilesStayWhereTheyAreAndTheBallFollowsTheSize) {
    GameRun run(1920, 1080, gametest::fullCatalogue());
    auto game = run.game();
    reachMenu(run);
    run.app().click(600, 300);
    EXPECT_EQ(game->levelLock, 6);
    EXPECT_EQ(game->ball->x(), 960);
    EXPECT_EQ(game->ball->y(), 720);

    // After a resize the next run follows the new size.
    run.app().resize(1000, 700);
    reachMenu(run);
    run.app().click(100, 100);
    EXPECT_EQ(game->levelLock, 1);
    EXPECT_EQ(game->ball->x(), 500);
    EXPECT_NEAR(game->ball->y(), 700 - 700.0 / 3, 1e-12);
}

// ---- keys on the menu ----------------------------------------------------

class StartKeys : public testing::TestWithParam<int> {};

// A start key on the menu starts level 1 without also counting as a jump or playing a jump sound.
// The next Space belongs to the run.
TEST_P(StartKeys, StartLevelOneAndGoNoFurther) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    reachMenu(run);
    const int jumps = game->jumpCount;
    const size_t plays = HeadlessBackend::plays.size();
    run.app().keyDown(GetParam());

    EXPECT_EQ(game->levelLock, 1);
    EXPECT_EQ(game->jumpCount, jumps);
    // The overlay of a later run is menutrBitmap, found under the same name, "HelpBitmap", that
    // the first run's help picture has.
    EXPECT_EQ(run.stage()->getChildByName("HelpBitmap"), game->menutrBitmap);
    for (size_t i = plays; i < HeadlessBackend::plays.size(); ++i) {
        // rfind(prefix, 0) looks for a match only at position 0, so npos means the play's id does
        // not start with "audio/jump".
        EXPECT_EQ(idOf(run, HeadlessBackend::plays[i].path).rfind("audio/jump", 0), std::string::npos);
    }
    // The next Space is the run's: the overlay goes and the ball jumps.
    run.app().keyDown(kSpace);
    EXPECT_FALSE(run.stage()->getChildByName("HelpBitmap"));
    // Once the overlay is removed, the faint score text is the topmost child again.
    EXPECT_EQ(run.stage()->getChildAt(run.stage()->numChildren() - 1), game->frameDisplayShow);
    EXPECT_EQ(game->jumpCount, jumps + 1);
}

INSTANTIATE_TEST_SUITE_P(Codes, StartKeys, testing::Values(32, 10),
                         [](const testing::TestParamInfo<int>& info) {
                             // Turns the key codes into readable test names.
                             return info.param == 32 ? std::string("Space") : std::string("Code10");
                         });

TEST(MenuKeys, SpaceStartsLevelOneWhereverThePointerIs) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    reachMenu(run);
    // A press without a release is no click, so the pointer sits over tile 6 while Space still
    // chooses level 1.
    run.app().mouseDown(600, 300);  // pressed over tile 6, not released
    run.app().keyDown(kSpace);
    EXPECT_EQ(game->levelLock, 1);
}

TEST(MenuKeys, OtherKeysDoNothing) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    reachMenu(run);
    // Each code is pressed and released. After every key the menu must still be up and the window
    // must not be closed.
    for (int code : {13, 37, 39, 40, 65, 68, 83, 87, 108}) {
        run.app().keyDown(code);
        run.app().keyUp(code);
        ASSERT_TRUE(run.stage()->contains(game->menuBitmap)) << code;
        ASSERT_FALSE(HeadlessBackend::closed) << code;
    }
    // The run's steering flags stay clear, because on the menu these keys never reach the run's
    // handlers.
    EXPECT_FALSE(game->arrowKeyLeft || game->arrowKeyRight || game->arrowKeyDown);
}

class MenuQuitKeys : public testing::TestWithParam<int> {};

TEST_P(MenuQuitKeys, EndTheProgramWithStatusZero) {
    GameRun run(810, 520, gametest::fullCatalogue());
    reachMenu(run);
    // Each quit key closes the window, and the runtime reports exit code 0.
    run.app().keyDown(GetParam());
    EXPECT_TRUE(HeadlessBackend::closed);
    EXPECT_EQ(platform::Runtime::exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, MenuQuitKeys, testing::Values(27, 81, 113),
                         [](const testing::TestParamInfo<int>& info) {
                             // Names the cases "Esc", "Q81" and "Q113".
                             return info.param == 27 ? std::string("Esc")
                                                     : "Q" + std::to_string(info.param);
                         });

TEST(MenuKeys, OnlyTheFirstPressLeavesTheMenu) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    reachMenu(run);
    run.app().click(600, 100);
    ASSERT_EQ(game->levelLock, 3);
    // A second click reaches no menu handler: the level stays.
    run.app().click(100, 300);
    EXPECT_EQ(game->levelLock, 3);
    EXPECT_EQ(run.stage()->listenerCount("click"), 0);
}

// ---- the next run --------------------------------------------------------

TEST(NextRun, StartsWithNoneOfTheOldTunnelAndBehindItsOverlay) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    auto stage = run.stage();
    // A dozen objects of every kind, and one that is no tunnel object.
    for (const char* name : {"ArcRed", "ArcGreen", "ArcBlack", "ArcRed", "ArcBlack", "ArcGreen"}) {
        stage->addChildAt(gametest::unitSquare(name), 3);
    }
    auto other = gametest::unitSquare("Other");
    stage->addChildAt(other, 3);
    reachMenu(run);
    const auto old = run.tunnel();
    ASSERT_GE(old.size(), 12u);
    // Odd values for alpha and the frame count, so the click below must visibly reset them to 1.0
    // and 0.
    game->ball->setAlpha(-0.3);
    game->frameCount = 333;

    // (400, 100) is tile 2, so the run starts with stageBack2.
    run.app().click(400, 100);

    for (const auto& arc : old) EXPECT_FALSE(stage->contains(arc));
    EXPECT_TRUE(stage->contains(other));
    EXPECT_EQ(stage->getChildAt(0), game->stageBack2);
    EXPECT_EQ(stage->getChildAt(1), platform::Lib::current());
    EXPECT_EQ(stage->getChildAt(2)->name(), "Arc");
    EXPECT_FALSE(stage->contains(game->menuBitmap));
    EXPECT_FALSE(stage->contains(game->frameDisplay));
    EXPECT_FALSE(stage->contains(game->frameDisplayShow));
    EXPECT_EQ(stage->getChildAt(stage->numChildren() - 1), game->menutrBitmap);
    EXPECT_EQ(game->menutrBitmap->name(), "HelpBitmap");

    EXPECT_EQ(game->ball->alpha(), 1.0);
    EXPECT_EQ(game->ball->x(), 405);
    // The ball starts at two thirds of the stage height: 520 · 2/3 ≈ 346.667.
    EXPECT_NEAR(game->ball->y(), 346.6666666666667, 1e-12);
    EXPECT_EQ(game->ballRed->x(), game->ball->x());
    EXPECT_EQ(game->ballRed->y(), game->ball->y());
    EXPECT_EQ(game->frameCount, 0);
    EXPECT_EQ(game->timer, 0.0);
    EXPECT_EQ(game->initialPos, game->ball->y());
    // The run starts in the air, and the ball's frame handler makes it fall from the next frame
    // on.
    EXPECT_TRUE(game->jumping);

    EXPECT_EQ(stage->listenerCount("enterFrame"), 1);
    EXPECT_EQ(stage->listenerCount("keyDown"), 1);
    EXPECT_EQ(stage->listenerCount("keyUp"), 1);
    EXPECT_EQ(stage->listenerCount("click"), 0);
    EXPECT_EQ(game->ball->listenerCount("enterFrame"), 1);

    // The ball falls from the next frame on; no score behind the overlay.
    run.app().frame();
    // One frame moves the ball 0.6 pixels down, the same first step SceneTest sees on the first
    // run.
    EXPECT_NEAR(game->ball->y(), 346.6666666666667 + 0.6, 1e-9);
    // The frame count stays at 0 while the help overlay is still up.
    EXPECT_EQ(game->frameCount, 0);
}

TEST(NextRun, InheritsTheSurgeThePickupFrameTheTiltAndTheJumps) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    reachMenu(run);
    // These values survive the menu. Only position, alpha, frame count and timer are reset, as
    // NextRun's first test shows.
    game->wildCard = quolm::Main::surgeRise;
    game->wildStep = 1.3;
    game->frameCountSave = 30;
    game->tickerLeft = 20;
    game->jumpCount = 2;
    const double tilt = game->quad->rotation();
    run.app().click(100, 100);
    EXPECT_EQ(game->wildCard, quolm::Main::surgeRise);
    EXPECT_EQ(game->wildStep, 1.3);
    EXPECT_EQ(game->frameCountSave, 30);
    EXPECT_EQ(game->tickerLeft, 20);
    EXPECT_EQ(game->quad->rotation(), tilt);
    EXPECT_EQ(game->jumpCount, 2);
    // The surge goes on in the new run; the tilt unwinds by itself.
    run.app().frame();
    // One frame later the surge has raised wildStep, and tickerLeft has dropped by 2, from 20 to
    // 18.
    EXPECT_GT(game->wildStep, 1.3);
    EXPECT_EQ(game->tickerLeft, 18);
}

struct TuneCase {
    const char* name;
    // The value the scripted random source returns for the level-tune choice.
    int roll;
    const char* id;
};

class LevelTune : public testing::TestWithParam<TuneCase> {};

TEST_P(LevelTune, OneOfTheTwoTunesByChanceAndNothingElse) {
    // Scripted mode gives a game whose random results come from `script` and whose draws are
    // logged in `draws`.
    GameRun run(810, 520, gametest::fullCatalogue(), /*scripted=*/true);
    auto game = run.scripted();
    reachMenu(run);
    const size_t before = HeadlessBackend::plays.size();
    game->script = {GetParam().roll};
    game->draws.clear();
    run.app().click(100, 100);
    ASSERT_GE(game->draws.size(), 1u);
    // The first draw of the new run is expected to hold 0, 1 and the scripted roll.
    EXPECT_EQ(game->draws[0], std::make_tuple(0, 1, GetParam().roll));
    // Exactly one sound starts: the chosen level tune, with no menu tune and no jingle.
    ASSERT_EQ(HeadlessBackend::plays.size(), before + 1);
    const auto& play = HeadlessBackend::plays[before];
    EXPECT_EQ(idOf(run, play.path), GetParam().id);
    EXPECT_EQ(play.loops, 999999);
    EXPECT_EQ(play.volume, 0.75);
    // Roll 1 plays level tune B through stt, and roll 0 plays level tune A through stt2.
    EXPECT_TRUE((GetParam().roll == 1 ? game->stt : game->stt2)->playing());
    EXPECT_EQ(levelTunes(run), 1);
    EXPECT_EQ(menuTunes(run), 0);
}

INSTANTIATE_TEST_SUITE_P(Rolls, LevelTune,
                         testing::Values(TuneCase{"OneIsTuneB", 1, "audio/levelb.wav"},
                                         TuneCase{"ZeroIsTuneA", 0, "audio/levela.wav"}),
                         [](const testing::TestParamInfo<TuneCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(NextRun, ManyCyclesRegisterEachHandlerOnceAndPlayOneTuneAtATime) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    auto stage = run.stage();
    // Twelve game-over and restart cycles. A handler added twice or a tune left running would show
    // up as a count of 2.
    for (int cycle = 0; cycle < 12; ++cycle) {
        reachMenu(run);
        ASSERT_EQ(levelTunes(run), 0) << cycle;
        ASSERT_EQ(menuTunes(run), 1) << cycle;
        // The x goes from 100 to 650 in steps of 50, and y alternates between the rows. Cycle 0
        // clicks (100, 300), tile 4, and cycle 1 clicks (150, 100), tile 1.
        run.app().click(100 + 50 * cycle, cycle % 2 ? 100 : 300);
        run.app().frame(5);
        ASSERT_EQ(levelTunes(run), 1) << cycle;
        ASSERT_EQ(menuTunes(run), 0) << cycle;
        for (const char* type : {"enterFrame", "keyDown", "keyUp"}) {
            ASSERT_EQ(stage->listenerCount(type), 1) << type << " " << cycle;
        }
        ASSERT_EQ(stage->listenerCount("click"), 0);
        ASSERT_LE(game->ball->listenerCount("enterFrame"), 1);
    }
}

}  // namespace
