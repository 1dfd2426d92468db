// Levels.h — what the pictures need to know of the game's levels: the
// colour of each level's arcs (level 0 is the first run) and the picture
// file of its background.
#pragma once

#include <array>
#include <string>

#include "tools/assetgen/picture/Colour.h"

namespace quolm::assetgen {

inline constexpr int kLevelCount = 6;  // levels 1..6 on the menu; 0 is the first run

inline constexpr std::array<std::uint32_t, kLevelCount + 1> kLevelColours = {
    0x0000FF, 0x00FF00, 0xC0FF00, 0xE9FE00, 0xFCFF00, 0xFF9000, 0xFF0000};

inline Colour levelColour(int level) { return Colour::hex(kLevelColours.at(level)); }

inline std::string backgroundId(int level) {
    return level == 0 ? "img/bgt.jpg" : "img/bgt" + std::to_string(level) + ".jpg";
}

}  // namespace quolm::assetgen
