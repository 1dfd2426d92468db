// HelpPicture.h — img/help.png: the first run's overlay. The title and a
// translucent panel of how to play over the upper half, clear below it so
// the bouncing ball and the tunnel stay in view, and "Space to start".
#pragma once

#include <cstdint>
#include <vector>

namespace quolm::assetgen {

std::vector<std::uint8_t> renderHelpPicture();

}  // namespace quolm::assetgen
