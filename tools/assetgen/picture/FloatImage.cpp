// FloatImage.cpp — blur, downscale and dithered rounding of float pictures.
#include "tools/assetgen/picture/FloatImage.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/Random.h"

namespace quolm::assetgen {

// Three doubles per pixel, row by row, each pixel set to `fill`.
FloatImage::FloatImage(int width, int height, Colour fill)
    : width_(width), height_(height), data_(static_cast<std::size_t>(width) * height * 3) {
    for (std::size_t i = 0; i < data_.size(); i += 3) {
        data_[i] = fill.r;
        data_[i + 1] = fill.g;
        data_[i + 2] = fill.b;
    }
}

Colour FloatImage::pixel(int x, int y) const {
    // x and y must lie inside the picture, because the index (y × width + x) × 3 is used
    // unchecked.
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 3;
    return {data_[i], data_[i + 1], data_[i + 2]};
}

void FloatImage::setPixel(int x, int y, const Colour& c) {
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 3;
    data_[i] = c.r;
    data_[i + 1] = c.g;
    data_[i + 2] = c.b;
}

// Results go into `line` so the sum keeps reading unblurred values; the row is overwritten only
// after all three channels are done.
void FloatImage::boxBlurRows(int radius) {
    std::vector<double> line(static_cast<std::size_t>(width_) * 3);
    const double norm = 1.0 / (2 * radius + 1);
    for (int y = 0; y < height_; ++y) {
        double* row = &data_[static_cast<std::size_t>(y) * width_ * 3];
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (int k = -radius; k <= radius; ++k) sum += row[std::clamp(k, 0, width_ - 1) * 3 + c];
            for (int x = 0; x < width_; ++x) {
                line[x * 3 + c] = sum * norm;
                const int out = std::clamp(x - radius, 0, width_ - 1);
                const int in = std::clamp(x + radius + 1, 0, width_ - 1);
                // The window slides by adding the pixel at x + radius + 1 and dropping the one at
                // x - radius, both clamped to the row.
                sum += row[in * 3 + c] - row[out * 3 + c];
            }
        }
        std::copy(line.begin(), line.end(), row);
    }
}

void FloatImage::boxBlurColumns(int radius) {
    std::vector<double> column(static_cast<std::size_t>(height_));
    const double norm = 1.0 / (2 * radius + 1);
    // Vertically adjacent samples of one channel are width × 3 doubles apart.
    const std::size_t stride = static_cast<std::size_t>(width_) * 3;
    for (int x = 0; x < width_; ++x) {
        for (int c = 0; c < 3; ++c) {
            double* base = &data_[x * 3 + c];
            double sum = 0.0;
            for (int k = -radius; k <= radius; ++k) sum += base[std::clamp(k, 0, height_ - 1) * stride];
            for (int y = 0; y < height_; ++y) {
                column[y] = sum * norm;
                const int out = std::clamp(y - radius, 0, height_ - 1);
                const int in = std::clamp(y + radius + 1, 0, height_ - 1);
                sum += base[in * stride] - base[out * stride];
            }
            // The column is written back only after the whole column has been summed.
            for (int y = 0; y < height_; ++y) base[y * stride] = column[y];
        }
    }
}

void FloatImage::blur(double sigma) {
    // Three box passes of this width approximate a Gaussian of `sigma`.
    const int radius = std::max(1, static_cast<int>(std::lround(std::sqrt(4.0 * sigma * sigma + 1.0) * 0.5 - 0.5)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurRows(radius);
        boxBlurColumns(radius);
    }
}

// Each output pixel averages the source block from floor(x × sx) up to floor((x + 1) × sx); the
// max keeps at least one source pixel. From 810 to 405 wide, sx is 2, so output column 3 averages
// source columns 6 and 7.
FloatImage FloatImage::downscaled(int width, int height) const {
    FloatImage out(width, height);
    const double sx = static_cast<double>(width_) / width;
    const double sy = static_cast<double>(height_) / height;
    for (int y = 0; y < height; ++y) {
        const int y0 = static_cast<int>(y * sy);
        const int y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
        for (int x = 0; x < width; ++x) {
            const int x0 = static_cast<int>(x * sx);
            const int x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
            Colour sum;
            for (int v = y0; v < y1; ++v)
                for (int u = x0; u < x1; ++u) sum = sum + pixel(u, v);
            out.setPixel(x, y, sum * (1.0 / ((x1 - x0) * (y1 - y0))));
        }
    }
    return out;
}

std::vector<std::uint8_t> FloatImage::toRgb8(std::uint32_t seed) const {
    std::vector<std::uint8_t> out(data_.size());
    for (std::size_t i = 0; i < data_.size(); ++i) {
        const auto index = static_cast<std::uint32_t>(i);
        // The difference of two uniforms in [0, 1) has a triangular spread over (-1, 1). It is
        // hashed from the seed and the sample index, so every run gives the same bytes. A value of
        // 0.5 becomes 127.5 ± up to 0.75 and rounds to 127 or 128.
        const double dither = unitFromHash(hash32(seed, index)) - unitFromHash(hash32(index, seed + 1));
        const double v = std::clamp(data_[i] * 255.0 + dither * 0.75, 0.0, 255.0);
        out[i] = static_cast<std::uint8_t>(std::lround(v));
    }
    return out;
}

}  // namespace quolm::assetgen
