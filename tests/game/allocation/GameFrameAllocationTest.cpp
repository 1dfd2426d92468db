// A frame of play takes nothing from the heap unless something is born on
// it: a new tunnel object, the score's new text, a sound, a new run. Every
// allocation of this test process is counted.
#include <gtest/gtest.h>

#include "tests/game/GameTestSupport.h"
#include "tests/platform/allocation/CountingHeap.h"

using namespace gametest;

TEST(GameFrame, AFrameWithNothingNewInItAllocatesNothing) {
    GameRun run(810, 520, fullCatalogue());
    auto stage = run.stage();
    run.app().frame(30);
    int plain = 0;
    for (int i = 0; i < 3000; ++i) {
        // Steering and jumps as a player gives them; Space also starts the
        // next run from the menu.
        if (i % 97 == 0) run.app().keyDown(37);
        if (i % 97 == 40) run.app().keyUp(37);
        if (i % 61 == 0) run.app().keyDown(32);
        if (i % 61 == 1) run.app().keyUp(32);
        const auto game = run.game();
        const int score = game->frameCount;
        const auto plays = platform::HeadlessBackend::plays.size();
        const int children = stage->numChildren();
        const auto* newest = stage->getChildAt(2).get();
        const long before = allocationsSoFar();
        run.app().frame();
        const long taken = allocationsSoFar() - before;
        const bool nothingNew = score > 0 && game->frameCount % 5 != 0 && game->frameCount >= score &&
                                platform::HeadlessBackend::plays.size() == plays &&
                                stage->numChildren() <= children && stage->getChildAt(2).get() == newest;
        if (!nothingNew) continue;
        ++plain;
        EXPECT_EQ(taken, 0) << "frame " << i << " of the script, score " << game->frameCount;
    }
    // Most frames are plain ones.
    EXPECT_GT(plain, 1500);
}
