// StartPicture.h — img/tr.png: the overlay of runs started from the menu,
// a small translucent "Space to start" above the tunnel's centre; the rest
// of the picture is clear.
#pragma once

#include <cstdint>
#include <vector>

namespace quolm::assetgen {

std::vector<std::uint8_t> renderStartPicture();

}  // namespace quolm::assetgen
