// Random.h — the generator's own deterministic randomness: a small
// xorshift generator and an integer hash. Every asset must come out byte
// for byte the same on every build, so nothing here depends on the
// standard library's unspecified distributions or on the time.
#pragma once

#include <cstdint>

namespace quolm::assetgen {

// Mixes an integer into a well-spread 32-bit value (lowbias32).
constexpr std::uint32_t hash32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

constexpr std::uint32_t hash32(std::uint32_t a, std::uint32_t b) { return hash32(a ^ hash32(b + 0x9e3779b9U)); }

constexpr std::uint32_t hash32(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return hash32(hash32(a, b), c);
}

// A uniform real in [0, 1) from a hash value.
constexpr double unitFromHash(std::uint32_t h) { return static_cast<double>(h >> 8) / 16777216.0; }

class Random {
public:
    explicit Random(std::uint32_t seed) : state_(hash32(seed) | 1U) {}

    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

    // Uniform in [0, 1).
    double unit() { return unitFromHash(next()); }

    // Uniform in [low, high).
    double range(double low, double high) { return low + (high - low) * unit(); }

    // Uniform in [-1, 1): white noise.
    double signedUnit() { return unit() * 2.0 - 1.0; }

private:
    std::uint32_t state_;
};

}  // namespace quolm::assetgen
