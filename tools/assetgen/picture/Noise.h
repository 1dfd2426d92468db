// Noise.h — smooth value noise and its fractal sum, the raw material of
// the soft clouds and light shafts in the backgrounds.
#pragma once

#include <cstdint>

namespace quolm::assetgen {

// Smooth noise in [0, 1] on a lattice of unit cells.
double valueNoise(double x, double y, std::uint32_t seed);

// Sum of `octaves` noises, each at twice the frequency and `gain` times
// the weight of the one before; normalised back to [0, 1].
double fractalNoise(double x, double y, std::uint32_t seed, int octaves, double gain = 0.5);

}  // namespace quolm::assetgen
