// GameObjectTest.cpp — the game object: its start values, the 52 asset
// requests of its constructor, and its one-time arrival on the stage.
#include <set>

#include "platform/Error.h"

#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameRun;
using gametest::RecordingCatalogue;
using platform::AssetType;

// Every asset in the order the game asks for it.
const std::vector<std::string> kPictures = {
    "img/menu.png", "img/tr.png",   "img/help.png", "img/bgt.jpg",  "img/bgt1.jpg",
    "img/bgt2.jpg", "img/bgt3.jpg", "img/bgt4.jpg", "img/bgt5.jpg", "img/bgt6.jpg"};
const std::vector<std::string> kSounds = {
    "audio/levela.wav", "audio/levelb.wav", "audio/menu.wav",   "audio/gameover.wav",
    "audio/error.wav",  "audio/jump01.wav", "audio/jump02.wav", "audio/jump03.wav",
    "audio/jump04.wav", "audio/jump05.wav", "audio/jump06.wav", "audio/jump07.wav",
    "audio/jump08.wav", "audio/jump09.wav", "audio/jump10.wav", "audio/hit01.wav",
    "audio/hit02.wav",  "audio/hit03.wav",  "audio/hit04.wav",  "audio/hit05.wav",
    "audio/hit06.wav",  "audio/hit07.wav",  "audio/hit08.wav",  "audio/hit09.wav",
    "audio/hit10.wav",  "audio/hit11.wav",  "audio/hit12.wav",  "audio/hit13.wav",
    "audio/hit14.wav",  "audio/w1.wav",     "audio/w2.wav",     "audio/w3.wav",
    "audio/w4.wav",     "audio/w5.wav",     "audio/w6.wav",     "audio/w7.wav",
    "audio/w8.wav",     "audio/w9.wav",     "audio/w10.wav",    "audio/p1.wav",
    "audio/p2.wav",     "audio/p3.wav"};

// Asserts the count of 52 first so that the indexing below stays in range, then expects the ten
// pictures at requests 0 to 9 as images and each sound at its list position offset by ten.
void expectRequestsInFieldOrder(const RecordingCatalogue& catalogue) {
    ASSERT_EQ(catalogue.requests.size(), 52u);
    for (size_t i = 0; i < kPictures.size(); ++i) {
        EXPECT_EQ(catalogue.requests[i].id, kPictures[i]) << "request " << i;
        EXPECT_EQ(catalogue.requests[i].type, AssetType::IMAGE) << "request " << i;
    }
    for (size_t i = 0; i < kSounds.size(); ++i) {
        const auto& request = catalogue.requests[kPictures.size() + i];
        EXPECT_EQ(request.id, kSounds[i]) << "sound " << i;
        EXPECT_EQ(request.type, AssetType::SOUND) << "sound " << i;
    }
}

// The catalogue serves everything, nothing, or every other asset: the
// constructor asks for all 52 either way.
class ConstructorRequests : public testing::TestWithParam<int> {};

// With every at 0 nothing is served; otherwise an asset is served when its position in the
// combined request order is a multiple of every, so with 2 the menu (position 0) and the first
// sound (position 10) are served, while the overlay (1) and the last sound (51) are not.
TEST_P(ConstructorRequests, TenPicturesThenFortyTwoSoundsInFieldOrder) {
    const int every = GetParam();
    auto catalogue = std::make_shared<RecordingCatalogue>([every](const std::string& id) {
        // Checked before the loop so that the modulo below never divides by zero.
        if (every == 0) return false;
        size_t index = 0;
        // The index runs on across both lists, so it matches the request number the constructor
        // gives each id.
        for (const auto& list : {kPictures, kSounds}) {
            for (const auto& known : list) {
                if (known == id) return index % every == 0;
                ++index;
            }
        }
        // An id in neither list is not served.
        return false;
    });
    GameRun run(810, 520, catalogue);
    expectRequestsInFieldOrder(*catalogue);
    // Only what was served fills a field; the others stay empty.
    auto game = run.game();
    // Traced for every at 2: menu at 0 and levela at 10 are even and filled, menutr at 1 and p3 at
    // 51 are odd and stay empty.
    EXPECT_EQ(game->menu != nullptr, every == 1 || every == 2);
    EXPECT_EQ(game->menutr != nullptr, every == 1);
    EXPECT_EQ(game->levelaPlay != nullptr, every == 1 || every == 2);  // request 10
    EXPECT_EQ(game->p3Play != nullptr, every == 1);
}

// Parameters 1, 0 and 2 are named from their values, since gtest names must be identifiers.
INSTANTIATE_TEST_SUITE_P(Catalogues, ConstructorRequests, testing::Values(1, 0, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("ServesNothing")
                                                    : info.param == 1 ? "ServesEverything" : "ServesEveryOther";
                         });

TEST(GameObject, EachPictureGetsItsBitmapAndEachSoundItsField) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    // The menu's overlay is the constructor's bitmap; init remakes the others.
    EXPECT_EQ(game->menutrBitmap->bitmapData(), game->menutr);
    EXPECT_EQ(game->menuBitmap->bitmapData(), game->menu);
    EXPECT_EQ(game->helpBitmap->bitmapData(), game->help);
    EXPECT_EQ(game->stageBack6->bitmapData(), game->stageBg6);
    // The full catalogue's menu picture is expected to be 100 wide, showing that the served bitmap
    // itself is kept.
    EXPECT_EQ(game->menu->width(), 100);
    // A sound field keeps the path the catalogue gives for its id, so the url is compared against
    // pathOf rather than the id.
    EXPECT_EQ(game->jump1Play->url(), run.catalogue().pathOf("audio/jump01.wav"));
    EXPECT_EQ(game->hit14Play->url(), run.catalogue().pathOf("audio/hit14.wav"));
    EXPECT_EQ(game->w10Play->url(), run.catalogue().pathOf("audio/w10.wav"));
    EXPECT_EQ(game->errorPlay->url(), run.catalogue().pathOf("audio/error.wav"));
}

// The game is built but never added, so these are the values before init or any frame changes
// them.
TEST(GameObject, StartValuesOfTheFields) {
    platform::HeadlessApp app;
    app.start();
    quolm::Main game;  // never put on the stage
    EXPECT_FALSE(game.inited);
    EXPECT_EQ(game.initialSpeedStart, 15.0);
    EXPECT_FALSE(game.m);
    EXPECT_TRUE(game.once);
    // Compared exactly, so the rounding in the last digit is part of the expected start value.
    EXPECT_EQ(game.width2, 1782.0000000000002);
    EXPECT_EQ(game.radRandom, 0);
    EXPECT_EQ(game.radRandomChance, 0);
    // Each of the three sound transforms starts at full volume and centred pan.
    for (const auto& transform : {game.st, game.st2, game.st3}) {
        ASSERT_TRUE(transform);
        EXPECT_EQ(transform->volume(), 1.0);
        EXPECT_EQ(transform->pan(), 0.0);
    }
    // The channels exist before any music plays; stopping one that never played must not fail.
    for (const auto& channel : {game.stt, game.stt2, game.stt3}) {
        ASSERT_TRUE(channel);
        EXPECT_FALSE(channel->playing());
        channel->stop();  // a placeholder may be stopped
    }
    EXPECT_EQ(game.drawArcDetail, 8.0);
    EXPECT_EQ(game.radRand, 330);
    EXPECT_EQ(game.radRandTiltChance, 5);
    EXPECT_EQ(game.radRandMinimum, 200);
    EXPECT_EQ(game.jumpCount, 0);
    EXPECT_FALSE(game.jumping);
    EXPECT_EQ(game.initial, 0);
    ASSERT_TRUE(game.center);
    EXPECT_EQ(game.center->x, 0.0);
    EXPECT_EQ(game.center->y, 0.0);
    // These sprites stay empty and childless until init draws and fills them.
    for (const auto& sprite : {game.ball, game.ballRed, game.quad}) {
        ASSERT_TRUE(sprite);
        EXPECT_TRUE(sprite->graphics()->commands().empty());
        EXPECT_EQ(sprite->numChildren(), 0);
    }
    ASSERT_TRUE(game.stageBackground);
    EXPECT_FALSE(game.stageBackground->bitmapData());
    EXPECT_FALSE(game.arrowKeyDown || game.arrowKeyLeft || game.arrowKeyRight);
    EXPECT_EQ(game.speedSlide, 0.0);
    EXPECT_EQ(game.speedSlidePower, 0.0);
    EXPECT_EQ(game.speedSlideMax, 0.0);
    EXPECT_TRUE(game.frameDisplay && game.frameDisplayShow);
    EXPECT_TRUE(game.frameDisplayTextFormatter && game.frameDisplayShowTextFormatter);
    EXPECT_EQ(game.frameCount, 0);
    EXPECT_EQ(game.frameCountSave, 0);
    EXPECT_FALSE(game.childSelect);
    EXPECT_FALSE(game.starsPen);
    EXPECT_EQ(game.displayCount, 1);
    EXPECT_EQ(game.tickerLeft, 0);
    EXPECT_EQ(game.tickerRight, 0);
    EXPECT_EQ(game.timer, 0.0);
    EXPECT_EQ(game.initialPos, 0.0);
    EXPECT_EQ(game.finalPos, 0.0);
    EXPECT_EQ(game.currentPos, 0.0);
    EXPECT_EQ(game.initialSpeed, 0.0);
    EXPECT_EQ(game.gravity, 1.2);
    EXPECT_EQ(game.decay, 0.5);
    EXPECT_EQ(game.wildCard, 2);
    EXPECT_EQ(game.wildStep, 1.03);
    EXPECT_EQ(game.wildStepSpeed, 0.005);
    EXPECT_FALSE(game.jumpLock);
    EXPECT_EQ(game.levelLock, 0);
    EXPECT_EQ(game.levelColor, 0x0000FF);
    // Nothing was there to be served: every asset field is empty, and the
    // bitmaps over them are valid and show nothing.
    EXPECT_FALSE(game.menu);
    // The bitmap exists even without bitmap data and then measures 0 wide.
    ASSERT_TRUE(game.menuBitmap);
    EXPECT_EQ(game.menuBitmap->width(), 0.0);
    EXPECT_FALSE(game.levelbPlay);
}

// The catalogue is registered under the default name before start, and the game is built inside
// the start callback; since it is never added, its addedToStage listener stays, the stage gets no
// listeners, and nothing is played.
TEST(GameObject, AGameNeverPutOnTheStageOnlyLoadsItsAssets) {
    auto catalogue = gametest::fullCatalogue();
    platform::HeadlessApp app;
    platform::Assets::registerLibrary("default", catalogue);
    std::shared_ptr<quolm::Main> game;
    app.start([&] { game = std::make_shared<quolm::Main>(); });
    EXPECT_EQ(catalogue->requests.size(), 52u);
    EXPECT_FALSE(game->inited);
    EXPECT_EQ(app.stage()->numChildren(), 0);
    EXPECT_FALSE(app.stage()->hasEventListener("enterFrame"));
    EXPECT_FALSE(app.stage()->hasEventListener("keyDown"));
    EXPECT_FALSE(app.stage()->hasEventListener("resize"));
    EXPECT_TRUE(game->hasEventListener("addedToStage"));
    EXPECT_TRUE(platform::HeadlessBackend::plays.empty());
}

// GameRun leaves exactly one game on the root container; arriving on the stage runs init, drops
// the addedToStage listener and sets the stage to top-left alignment with no scaling.
TEST(GameObject, MainPutsOneGameOnTheRootContainerAndBuildsTheScene) {
    GameRun run;
    ASSERT_EQ(platform::Lib::current()->numChildren(), 1);
    auto game = run.game();
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->inited);
    EXPECT_FALSE(game->hasEventListener("addedToStage"));
    EXPECT_TRUE(run.stage()->hasEventListener("resize"));
    EXPECT_EQ(run.stage()->align(), platform::StageAlign::TOP_LEFT);
    EXPECT_EQ(run.stage()->scaleMode(), platform::StageScaleMode::NO_SCALE);
    // The game sprite itself draws nothing and holds nothing.
    EXPECT_TRUE(game->graphics()->commands().empty());
    EXPECT_EQ(game->numChildren(), 0);
}

// Without a window there is no stage, and main reports that by throwing platform::Error.
TEST(GameObject, MainWithoutAStageFailsWithAText) {
    platform::HeadlessApp app;  // no window yet, so no stage
    EXPECT_THROW(quolm::Main::main(), platform::Error);
}

// The static table lists main first with a non-null entry, which is how the entry is looked up by
// name.
TEST(GameObject, TheStaticEntryIsFoundByName) {
    const auto& members = quolm::Main::statics();
    ASSERT_FALSE(members.empty());
    EXPECT_EQ(members.front().first, "main");
    EXPECT_TRUE(members.front().second);
}

// Since the addedToStage listener was removed by the first arrival, re-adding the game adds no
// stage children and leaves the ball with the four drawing commands it got once.
TEST(GameObject, TakenOffTheStageAndBackItBuildsNothingAgain) {
    GameRun run;
    auto game = run.game();
    const int children = run.stage()->numChildren();
    platform::Lib::current()->removeChild(game);
    platform::Lib::current()->addChild(game);
    EXPECT_EQ(run.stage()->numChildren(), children);
    EXPECT_EQ(game->ball->graphics()->commands().size(), 4u);
}

// Values taken at set-up from the 810 by 520 stage stay: the centre is half of those sizes, and
// the background and ball sizes and the start speed do not follow the resize.
TEST(GameObject, AResizeChangesNothingTakenAtSetUp) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    run.app().resize(1000, 700);
    EXPECT_EQ(run.stage()->stageWidth(), 1000);
    EXPECT_EQ(game->center->x, 405.0);
    EXPECT_EQ(game->center->y, 260.0);
    EXPECT_EQ(game->initialSpeedStart, 16.25);
    EXPECT_EQ(game->stageBack->width(), 810.0);
    EXPECT_EQ(game->stageBack->height(), 530.0);
    EXPECT_EQ(game->ball->height(), 54.0);
}

// Forty frames give two bounces and key 32 a jump, each of which would play a sound; with no
// catalogue every sound field is empty, so an empty play log shows those plays are skipped while
// jumping still counts.
TEST(GameObject, MissingSoundsAreSkippedWhenPlayed) {
    // No catalogue at all: every asset is missing.
    GameRun run;
    auto game = run.game();
    run.app().frame(40);       // two bounces, each with a landing sound
    run.app().keyDown(32);     // a jump with a jump sound
    run.app().frame(5);
    EXPECT_TRUE(platform::HeadlessBackend::plays.empty());
    EXPECT_EQ(game->jumpCount, 1);
    // The first music channel is still the placeholder from the constructor and is not playing.
    EXPECT_TRUE(game->stt);  // the first music stays a silent placeholder
    EXPECT_FALSE(game->stt->playing());
}

}  // namespace
