// LevelPreset.h — the six levels the menu offers. Choosing one copies its
// row into the game's fields of the same names and makes its picture the
// background. The first run plays level 0, which is the game's own start
// values and no row here.
#pragma once

#include <array>
#include <memory>

#include "game/Main.h"

namespace quolm {

struct LevelPreset {
    int levelLock;            // the level's number, shown in the score text
    int radRand;              // far end of the span roll (the near end is 200)
    int radRandTiltChance;    // a full ring comes one roll in this many, and a half
    double wildStepSpeed;     // taken off the surge factor to give the growth
    int levelColor;           // arcs, rings and score texts
    std::shared_ptr<platform::Bitmap> Main::*background;
};

inline constexpr std::array<LevelPreset, 6> levelPresets = {{
    {1, 330, 5, 0.005, 0x00FF00, &Main::stageBack1},
    {2, 300, 7, 0.004, 0xC0FF00, &Main::stageBack2},
    {3, 240, 8, 0.003, 0xE9FE00, &Main::stageBack3},
    {4, 210, 9, 0.002, 0xFCFF00, &Main::stageBack4},
    {5, 120, 10, 0.001, 0xFF9000, &Main::stageBack5},
    {6, 110, 12, 0.001, 0xFF0000, &Main::stageBack6},
}};

}  // namespace quolm
