// FloatImage.h — an RGB picture held as doubles per channel, so that the
// backgrounds can be layered, blurred and dithered without banding before
// they are rounded to 8 bits once at the end.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/assetgen/picture/Colour.h"

namespace quolm::assetgen {

class FloatImage {
public:
    FloatImage(int width, int height, Colour fill = {});

    int width() const { return width_; }
    int height() const { return height_; }

    Colour pixel(int x, int y) const;
    void setPixel(int x, int y, const Colour& c);

    // Gaussian-like blur (three box passes per axis), edges clamped.
    void blur(double sigma);

    // Area-averaged copy at a smaller size.
    FloatImage downscaled(int width, int height) const;

    // 8-bit RGB rows, clamped, with a tiny triangular dither from `seed` so
    // that dark, smooth gradients do not break into bands.
    std::vector<std::uint8_t> toRgb8(std::uint32_t seed) const;

private:
    void boxBlurRows(int radius);
    void boxBlurColumns(int radius);

    int width_;
    int height_;
    std::vector<double> data_;  // r, g, b per pixel, row by row
};

}  // namespace quolm::assetgen
