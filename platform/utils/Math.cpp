/*
 * Keeps one process-wide xoshiro256** generator, created on first use with a seed from the time of
 * day and process id that splitmix64 spreads over its four state words. random() scales the top 53
 * bits of each draw into [0, 1). seedRandom rewrites the state in place, so one seed always
 * replays one sequence.
 */
#include "platform/utils/Math.h"

#include <sys/time.h>
#include <unistd.h>

namespace platform {

namespace {

// splitmix64 to spread the seed, xoshiro256** to draw.
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

struct Generator {
    std::uint64_t s[4];

    explicit Generator(std::uint64_t seed) { reseed(seed); }

    void reseed(std::uint64_t seed) {
        // The seed is a local copy advanced by each splitmix call, so the four words differ.
        for (auto& word : s) word = splitmix(seed);
    }

    std::uint64_t next() {
        const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }
};

std::uint64_t startSeed() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return (static_cast<std::uint64_t>(now.tv_sec) * 1000000u + now.tv_usec) ^
           (static_cast<std::uint64_t>(getpid()) << 40);
}

Generator& generator() {
    static Generator instance(startSeed());
    return instance;
}

}  // namespace

// The largest draw gives (2^53 − 1)/2^53, just below 1; a zero draw gives 0.
double Math::random() { return static_cast<double>(generator().next() >> 11) * 0x1.0p-53; }

void Math::seedRandom(std::uint64_t seed) { generator().reseed(seed); }

}  // namespace platform
