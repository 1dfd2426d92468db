// Math.h — the process-wide random generator and the constants the game uses.
#pragma once

#include <cstdint>

namespace platform {

struct Math {
    static constexpr double PI = 3.141592653589793;

    // A uniform real in [0, 1) with 53 bits of resolution, from one
    // generator for the whole process, seeded once from the time of day and
    // the process id.
    static double random();
    // Restarts the generator from a fixed seed (tests, benchmarks).
    static void seedRandom(std::uint64_t seed);
};

}  // namespace platform
