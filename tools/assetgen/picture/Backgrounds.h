// Backgrounds.h — the seven backgrounds: one for the first run and one per
// menu level. The game stretches them to the stage with nearest-neighbour
// sampling, so they carry only soft, large shapes; each is dark where the
// level's arcs pass and has its own mood.
#pragma once

#include "tools/assetgen/picture/FloatImage.h"

namespace quolm::assetgen {

inline constexpr int kBackgroundWidth = 810;   // the stage width
inline constexpr int kBackgroundHeight = 530;  // the stage height plus the game's 10-pixel overhang

// Level 0 is the first run (blue arcs); 1..6 the menu levels.
FloatImage renderBackground(int level);

}  // namespace quolm::assetgen
