// Noise.cpp — value noise with quintic smoothing (no visible lattice).
#include "tools/assetgen/picture/Noise.h"

#include <cmath>

#include "tools/assetgen/Random.h"

namespace quolm::assetgen {

namespace {

// The value depends only on the corner and the seed, so two cells that share an edge agree along
// it and the noise stays continuous.
double lattice(int x, int y, std::uint32_t seed) {
    return unitFromHash(hash32(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed));
}

// This is 6t⁵ − 15t⁴ + 10t³, so fade(0) = 0, fade(0.5) = 0.5 and fade(1) = 1, and its first and
// second slopes are zero at both ends, which hides the cell edges.
double fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

}  // namespace

double valueNoise(double x, double y, std::uint32_t seed) {
    // Floor, not truncation, so negative inputs fall in the cell below: x = −0.3 gives cell −1
    // with a fraction of 0.7.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const double tx = fade(x - fx);
    const double ty = fade(y - fy);
    const double a = lattice(ix, iy, seed);
    const double b = lattice(ix + 1, iy, seed);
    const double c = lattice(ix, iy + 1, seed);
    const double d = lattice(ix + 1, iy + 1, seed);
    // Blends along x on the top and bottom rows, then blends those two results along y.
    const double top = a + (b - a) * tx;
    const double bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

double fractalNoise(double x, double y, std::uint32_t seed, int octaves, double gain) {
    double sum = 0.0;
    double weight = 1.0;
    double total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        // Shifting the seed by i·1013 gives each octave its own lattice values.
        sum += valueNoise(x, y, seed + static_cast<std::uint32_t>(i) * 1013U) * weight;
        total += weight;
        weight *= gain;
        // Doubling the coordinates doubles the frequency, and the odd offsets keep the lattice
        // points of successive octaves from lining up.
        x = x * 2.0 + 17.31;
        y = y * 2.0 - 9.77;
    }
    // Dividing by the summed weights brings the result back to the range of one noise: three
    // octaves at gain 0.5 weigh 1 + 0.5 + 0.25 = 1.75.
    return sum / total;
}

}  // namespace quolm::assetgen
