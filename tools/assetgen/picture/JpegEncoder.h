// JpegEncoder.h — turns 8-bit RGB rows into a baseline JPEG file.
#pragma once

#include <cstdint>
#include <vector>

namespace quolm::assetgen {

// Full-resolution colour (4:4:4): the backgrounds are soft, but their
// coloured glows would bleed with subsampled chroma.
std::vector<std::uint8_t> encodeJpeg(const std::vector<std::uint8_t>& rgb, int width, int height, int quality);

}  // namespace quolm::assetgen
