// Colour.h — a linear-free RGB colour in 0..1 per channel, the unit every
// picture of the generator is composed in, with the few blends it needs.
#pragma once

#include <algorithm>
#include <cstdint>

namespace quolm::assetgen {

struct Colour {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;

    static constexpr Colour hex(std::uint32_t rgb) {
        return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
    }

    constexpr Colour operator+(const Colour& o) const { return {r + o.r, g + o.g, b + o.b}; }
    constexpr Colour operator*(double k) const { return {r * k, g * k, b * k}; }
    constexpr Colour operator*(const Colour& o) const { return {r * o.r, g * o.g, b * o.b}; }

    // Relative luminance weights of sRGB primaries, applied to the stored
    // values: good enough to rank how dark a picture is.
    constexpr double luma() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};

constexpr Colour mix(const Colour& a, const Colour& b, double t) { return a * (1.0 - t) + b * t; }

// Screen blend: lightens without ever passing white.
constexpr Colour screen(const Colour& a, const Colour& b) {
    return {1.0 - (1.0 - a.r) * (1.0 - b.r), 1.0 - (1.0 - a.g) * (1.0 - b.g), 1.0 - (1.0 - a.b) * (1.0 - b.b)};
}

inline double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

}  // namespace quolm::assetgen
