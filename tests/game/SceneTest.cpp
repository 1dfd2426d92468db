// SceneTest.cpp — the scene that init leaves: sizes taken from the stage,
// the stage's layering, the balls, the music, the score texts and the
// handlers of the first run.
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameRun;
namespace gfx = platform::gfx;

struct StageSizeCase {
    int width;
    int height;
    double radius;
    double ballX;
    double ballY;
    // Expected initialSpeedStart. It is height · 0.03125 up to a height of 1070 and 22 above that.
    double jumpSpeed;
};

class SceneSizes : public testing::TestWithParam<StageSizeCase> {};

// Each case builds the game at one stage size and checks the values init derives from that size.
TEST_P(SceneSizes, ValuesFixedFromTheStageSize) {
    const StageSizeCase& c = GetParam();
    GameRun run(c.width, c.height, gametest::fullCatalogue());
    auto game = run.game();

    // The jump speed follows height · 0.03125: 520 → 16.25 and 1070 → 33.4375. At 1080 and 1071 it
    // is capped to 22.0.
    EXPECT_EQ(game->initialSpeedStart, c.jumpSpeed);
    EXPECT_EQ(game->center->x, c.width * 0.5);
    EXPECT_EQ(game->center->y, c.height * 0.5);
    // The ball starts at half the width and two thirds of the height, so 1080 gives 720 and 1071
    // gives 714.0. The y tolerance of 1e-3 covers table values rounded to three decimals, such as
    // 346.667.
    EXPECT_NEAR(game->ball->x(), c.ballX, 1e-9);
    EXPECT_NEAR(game->ball->y(), c.ballY, 1e-3);
    EXPECT_EQ(game->ballRed->x(), game->ball->x());
    EXPECT_EQ(game->ballRed->y(), game->ball->y());
    // The listed radii fit width / 30 whatever the height: 810 / 30 = 27 and 1920 / 30 = 64.
    EXPECT_NEAR(game->ball->width(), 2 * c.radius, 1e-9);
    EXPECT_NEAR(game->ball->height(), 2 * c.radius, 1e-9);
    // Every background reaches 10 pixels below the stage.
    for (const auto& background : {game->stageBack, game->stageBack1, game->stageBack2,
                                   game->stageBack3, game->stageBack4, game->stageBack5,
                                   game->stageBack6}) {
        EXPECT_NEAR(background->width(), c.width, 1e-9);
        EXPECT_NEAR(background->height(), c.height + 10, 1e-9);
        EXPECT_EQ(background->x(), 0.0);
        EXPECT_EQ(background->y(), 0.0);
    }
    // The help picture keeps its own size.
    EXPECT_EQ(game->helpBitmap->width(), 100.0);
    EXPECT_EQ(game->helpBitmap->height(), 50.0);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, SceneSizes,
    testing::Values(StageSizeCase{810, 520, 27, 405, 346.667, 16.25},
                    StageSizeCase{1920, 1080, 64, 960, 720, 22.0},
                    // Not monotone: just above 1070 the speed drops to 22.
                    StageSizeCase{810, 1070, 27, 405, 713.333, 33.4375},
                    StageSizeCase{810, 1071, 27, 405, 714.0, 22.0}),
    [](const testing::TestParamInfo<StageSizeCase>& info) {
        // Names each case by its size, for example "810x520".
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

TEST(Scene, TheFullScreenProgramTakesItsSizesFromTheFullScreenWindow) {
    // The app is built at 810x520, but the full-screen program must take its sizes from the
    // backend's full-screen window instead.
    auto app = std::make_unique<platform::HeadlessApp>(810, 520);
    app->start([] { quolm::Main::main(); }, 15);
    // The game object is the first child of the display root.
    auto game = std::dynamic_pointer_cast<quolm::Main>(platform::Lib::current()->getChildAt(0));
    EXPECT_EQ(app->stage()->stageWidth(), platform::HeadlessBackend::fullscreenWidth);
    EXPECT_EQ(game->center->x, platform::HeadlessBackend::fullscreenWidth * 0.5);
    // The same height rule as the SceneSizes cases, applied to the full-screen height.
    EXPECT_EQ(game->initialSpeedStart,
              platform::HeadlessBackend::fullscreenHeight > 1070
                  ? 22.0
                  : platform::HeadlessBackend::fullscreenHeight * 0.03125);
}

TEST(Scene, StageLayeringAfterInit) {
    GameRun run;
    auto game = run.game();
    auto stage = run.stage();
    const int n = stage->numChildren();
    // 26 children: the root and the background, 21 arcs, then the quad, the help picture and the
    // faint score text.
    ASSERT_EQ(n, 2 + 21 + 3);
    // On the first run the root comes before the background. After a menu click the order is
    // reversed, as MenuTest checks.
    EXPECT_EQ(stage->getChildAt(0), platform::Lib::current());
    EXPECT_EQ(stage->getChildAt(1), game->stageBackground);
    EXPECT_EQ(game->stageBackground, game->stageBack);
    EXPECT_EQ(stage->getChildAt(1)->name(), "Background");
    for (int i = 2; i < n - 3; ++i) EXPECT_EQ(stage->getChildAt(i)->name(), "Arc") << i;
    EXPECT_EQ(stage->getChildAt(n - 3), game->quad);
    EXPECT_EQ(stage->getChildAt(n - 3)->name(), "Quad");
    EXPECT_EQ(stage->getChildAt(n - 2), game->helpBitmap);
    EXPECT_EQ(stage->getChildAt(n - 2)->name(), "HelpBitmap");
    EXPECT_EQ(stage->getChildAt(n - 1), game->frameDisplayShow);
    EXPECT_EQ(stage->getChildByName("HelpBitmap"), game->helpBitmap);
    // The newest arc is at index 2: the smallest.
    EXPECT_LT(stage->getChildAt(2)->scaleX(), stage->getChildAt(3)->scaleX());

    // Inside the quad the red ball lies under the white one, at the same position.
    ASSERT_EQ(game->quad->numChildren(), 2);
    EXPECT_EQ(game->quad->getChildAt(0), game->ballRed);
    EXPECT_EQ(game->quad->getChildAt(1), game->ball);
    EXPECT_EQ(game->ball->name(), "Ball");
    EXPECT_EQ(game->ballRed->name(), "BallRed");
    EXPECT_EQ(game->quad->x(), 0.0);
    EXPECT_EQ(game->quad->rotation(), 0.0);
    // The boxed score, the menu picture and the second overlay are created by init but not yet
    // added to the stage.
    EXPECT_FALSE(stage->contains(game->frameDisplay));
    EXPECT_FALSE(stage->contains(game->menuBitmap));
    EXPECT_FALSE(stage->contains(game->menutrBitmap));
}

TEST(Scene, BallsArePlainDiscsWithoutOutline) {
    GameRun run;
    auto game = run.game();
    // Both balls record the same four commands and differ only in fill colour. The circle radius
    // of 27 is the 810-wide stage's.
    const std::vector<platform::GraphicsCommand> white = {
        gfx::LineStyle{}, gfx::BeginFill{0xFFFFFF, 1.0}, gfx::DrawCircle{0, 0, 27}, gfx::EndFill{}};
    const std::vector<platform::GraphicsCommand> red = {
        gfx::LineStyle{}, gfx::BeginFill{0xFF0000, 1.0}, gfx::DrawCircle{0, 0, 27}, gfx::EndFill{}};
    EXPECT_EQ(game->ball->graphics()->commands(), white);
    EXPECT_EQ(game->ballRed->graphics()->commands(), red);
    // The expected LineStyle has a default thickness that tests as false, which is what leaves the
    // discs without an outline.
    EXPECT_FALSE(std::get<gfx::LineStyle>(white[0]).thickness);
    EXPECT_EQ(game->ball->alpha(), 1.0);
}

TEST(Scene, VolumesAndTheFirstMusic) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    EXPECT_EQ(game->st->volume(), 0.2);
    EXPECT_EQ(game->st2->volume(), 0.15);
    EXPECT_EQ(game->st3->volume(), 0.75);
    const auto& plays = platform::HeadlessBackend::plays;
    // Exactly one sound plays after init: level tune B, looped 66666666 times at volume 0.75.
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].path, run.catalogue().pathOf("audio/levelb.wav"));
    EXPECT_EQ(plays[0].loops, 66666666);
    EXPECT_EQ(plays[0].startMs, 0.0);
    EXPECT_EQ(plays[0].volume, 0.75);
    EXPECT_TRUE(game->stt->playing());
    EXPECT_FALSE(game->stt2->playing());
}

TEST(Scene, TheFirstMusicNeverDependsOnChance) {
    // Three different seeds all give level tune B first, so the first tune does not come from a
    // random draw.
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        platform::Math::seedRandom(seed);
        GameRun run(810, 520, gametest::fullCatalogue());
        ASSERT_FALSE(platform::HeadlessBackend::plays.empty());
        EXPECT_EQ(platform::HeadlessBackend::plays[0].path,
                  run.catalogue().pathOf("audio/levelb.wav"));
    }
}

TEST(Scene, ScoreTexts) {
    GameRun run;
    auto game = run.game();

    const auto& box = game->frameDisplay;
    EXPECT_EQ(box->autoSize(), platform::TextFieldAutoSize::LEFT);
    EXPECT_TRUE(box->background());
    EXPECT_EQ(box->backgroundColor(), 0x000000);
    EXPECT_FALSE(box->selectable());
    // The HTML form keeps the bold tag, while the plain text drops it.
    EXPECT_EQ(box->htmlText(), "<b>Score:</b> 0");
    EXPECT_EQ(box->text(), "Score: 0");
    EXPECT_EQ(box->fontSize(), 35.0);
    for (const auto& textRun : box->runs()) EXPECT_TRUE(textRun.bold) << textRun.text;
    // The boxed score sits at (370, 8) on the 810x520 stage.
    EXPECT_EQ(box->x(), 370.0);
    EXPECT_EQ(box->y(), 8.0);
    EXPECT_EQ(box->alpha(), 1.0);
    EXPECT_EQ(box->textColor(), 0x0000FF);
    EXPECT_EQ(game->frameDisplayTextFormatter->bold(), true);
    EXPECT_EQ(game->frameDisplayTextFormatter->size(), 35.0);

    const auto& show = game->frameDisplayShow;
    EXPECT_EQ(show->autoSize(), platform::TextFieldAutoSize::LEFT);
    EXPECT_FALSE(show->background());
    EXPECT_FALSE(show->selectable());
    EXPECT_EQ(show->htmlText(), "0");
    EXPECT_EQ(show->fontSize(), 25.0);
    ASSERT_EQ(show->runs().size(), 1u);
    EXPECT_TRUE(show->runs()[0].bold);
    EXPECT_EQ(show->alpha(), 0.35);
    EXPECT_EQ(show->textColor(), 0x0000FF);
    // Right and bottom edges 10 pixels inside the stage.
    EXPECT_NEAR(show->x() + show->width(), 810 - 10, 1e-9);
    EXPECT_NEAR(show->y() + show->height(), 520 - 10, 1e-9);
    EXPECT_GT(show->width(), 0.0);
}

TEST(Scene, HandlersOfTheFirstRun) {
    GameRun run;
    auto game = run.game();
    auto stage = run.stage();
    EXPECT_TRUE(stage->hasEventListener("keyUp"));
    EXPECT_TRUE(stage->hasEventListener("keyDown"));
    EXPECT_TRUE(stage->hasEventListener("enterFrame"));
    EXPECT_FALSE(stage->hasEventListener("click"));
    EXPECT_TRUE(game->ball->hasEventListener("enterFrame"));
    EXPECT_EQ(game->timer, 0.0);
    EXPECT_EQ(game->initialPos, game->ball->y());
    // The ball moves before the frame loop of the same frame, and falls.
    run.app().frame();
    EXPECT_EQ(game->timer, 1.0);
    EXPECT_NEAR(game->ball->y(), game->initialPos + 0.6, 1e-9);
}

TEST(Scene, ASecondInitChangesNothing) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    const int children = run.stage()->numChildren();
    const auto background = game->stageBack;
    // Calling init again adds no children, no drawing commands, no balls and no sound, and it
    // keeps the same background objects.
    game->init();
    EXPECT_EQ(run.stage()->numChildren(), children);
    EXPECT_EQ(game->ball->graphics()->commands().size(), 4u);
    EXPECT_EQ(game->quad->numChildren(), 2);
    EXPECT_EQ(platform::HeadlessBackend::plays.size(), 1u);
    EXPECT_EQ(game->stageBack, background);
}

}  // namespace
