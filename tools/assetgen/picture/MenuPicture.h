// MenuPicture.h — img/menu.png: the screen after a game over. Six level
// tiles laid on the game's click areas (top row split at x 297 and 513,
// bottom row at 298 and 513, rows at y 272), each with its number, its arc
// colour and a small view of its background; the title at the top left
// and a quiet strip at the top right where the game draws the score box.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/assetgen/picture/FloatImage.h"

namespace quolm::assetgen {

// `backgrounds` holds the seven backgrounds, index = level (0 unused here).
std::vector<std::uint8_t> renderMenuPicture(const std::vector<FloatImage>& backgrounds);

}  // namespace quolm::assetgen
