// LongGameTest.cpp — one long seeded game played by a random player: many
// runs, game overs and menus, with keys, clicks and the odd window resize.
// Every frame it checks what must hold however long the game goes on.
//
// 100,000 frames by default. For a longer one:
//   QUOLM_LONG_GAME_FRAMES=1000000 build/tests/game_tests --gtest_filter='LongGame.*'
#include <cstdlib>
#include <random>
#include <set>

#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameRun;
using platform::HeadlessBackend;

constexpr int kDefaultFrames = 100000;

int framesToPlay() {
    const char* text = std::getenv("QUOLM_LONG_GAME_FRAMES");
    if (text == nullptr) return kDefaultFrames;
    const long frames = std::strtol(text, nullptr, 10);
    return frames > 0 ? static_cast<int>(frames) : kDefaultFrames;
}

class Player {
public:
    explicit Player(GameRun& run) : run_(run), random_(777) {}

    // One frame's worth of input, then the frame.
    void play(bool onMenu) {
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        if (onMenu) {
            // A while on the menu, then a click anywhere (often off the
            // tiles' edges and off the stage) or Space.
            if (chance(random_) < 0.02) {
                if (chance(random_) < 0.2) {
                    run_.app().keyDown(chance(random_) < 0.5 ? 32 : 10);
                } else {
                    std::uniform_real_distribution<double> x(-40, 900), y(-40, 640);
                    run_.app().click(x(random_), y(random_));
                }
            } else if (chance(random_) < 0.01) {
                run_.app().keyDown(13);  // does nothing on the menu
            }
        } else {
            static const int steering[] = {37, 39, 40, 65, 68, 83};
            for (int key : steering) {
                if (chance(random_) < 0.02) {
                    (chance(random_) < 0.5 ? run_.app().keyDown(key) : run_.app().keyUp(key));
                }
            }
            if (chance(random_) < 0.03) run_.app().keyDown(32);
            if (chance(random_) < 0.005) run_.app().click(405, 300);  // reaches nobody
        }
        if (chance(random_) < 0.0002) {
            const bool big = chance(random_) < 0.5;
            run_.app().resize(big ? 1920 : 810, big ? 1080 : 520);
        }
        run_.app().frame();
    }

private:
    GameRun& run_;
    std::mt19937 random_;
};

TEST(LongGame, ManyRunsAndMenusKeepEveryListenerOnceTheTunnelBoundedAndOneTune) {
    GameRun run(810, 520, gametest::fullCatalogue());
    auto game = run.game();
    auto stage = run.stage();
    const auto tunes = [&](const char* id) {
        return HeadlessBackend::sounding(run.catalogue().pathOf(id));
    };
    Player player(run);

    const int frames = framesToPlay();
    int gameOvers = 0, runsStarted = 0, mostChildren = 0;
    std::set<int> levels;
    bool wasOnMenu = false;
    std::vector<std::shared_ptr<platform::DisplayObject>> lastRunsTunnel;

    for (int f = 0; f < frames; ++f) {
        player.play(wasOnMenu);
        const bool onMenu = stage->listenerCount("click") == 1;
        SCOPED_TRACE("frame " + std::to_string(f));

        for (const char* type : {"enterFrame", "keyDown", "keyUp", "click"}) {
            ASSERT_LE(stage->listenerCount(type), 1) << type;
        }
        ASSERT_LE(game->ball->listenerCount("enterFrame"), 1);
        mostChildren = std::max(mostChildren, stage->numChildren());
        ASSERT_LE(stage->numChildren(), 80);

        if (onMenu) {
            ASSERT_EQ(stage->listenerCount("enterFrame"), 0);
            ASSERT_EQ(stage->listenerCount("keyUp"), 0);
            ASSERT_EQ(game->ball->listenerCount("enterFrame"), 0);
            ASSERT_TRUE(stage->contains(game->menuBitmap));
            ASSERT_EQ(tunes("audio/levela.wav") + tunes("audio/levelb.wav"), 0);
            ASSERT_EQ(tunes("audio/menu.wav"), 1);
        } else {
            ASSERT_EQ(stage->listenerCount("enterFrame"), 1);
            ASSERT_EQ(stage->listenerCount("keyDown"), 1);
            ASSERT_EQ(tunes("audio/levela.wav") + tunes("audio/levelb.wav"), 1);
            ASSERT_EQ(tunes("audio/menu.wav"), 0);
            ASSERT_FALSE(stage->contains(game->menuBitmap));
            // The two lowest children are always the root and the background.
            ASSERT_TRUE(stage->getChildAt(0) == game->stageBackground ||
                        stage->getChildAt(1) == game->stageBackground);
        }

        if (onMenu && !wasOnMenu) {
            ++gameOvers;
            lastRunsTunnel = run.tunnel();
        }
        if (!onMenu && wasOnMenu) {
            ++runsStarted;
            levels.insert(game->levelLock);
            for (const auto& arc : lastRunsTunnel) ASSERT_FALSE(stage->contains(arc));
            ASSERT_EQ(game->frameCount, 0);
            lastRunsTunnel.clear();
        }
        wasOnMenu = onMenu;
    }

    // The player did get around: many cycles, through several levels.
    EXPECT_GE(gameOvers, frames / 5000);
    EXPECT_GE(runsStarted, gameOvers - 1);
    EXPECT_GE(levels.size(), frames >= 100000 ? 4u : 1u);
    RecordProperty("gameOvers", gameOvers);
    RecordProperty("mostChildren", mostChildren);
    std::printf("%d frames: %d game overs, %d runs from the menu, %zu levels, at most %d children\n",
                frames, gameOvers, runsStarted, levels.size(), mostChildren);
}

}  // namespace
