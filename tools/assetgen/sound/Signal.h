// Signal.h — a sound being made: float samples at 44.1 kHz, one or two
// channels kept apart until the file is written.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace quolm::assetgen {

inline constexpr int kSampleRate = 44100;

struct Signal {
    std::vector<float> left;
    std::vector<float> right;  // empty for a mono sound

    static Signal mono(std::size_t frames) { return {std::vector<float>(frames, 0.0f), {}}; }
    static Signal stereo(std::size_t frames) {
        return {std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
    }

    bool isStereo() const { return !right.empty(); }
    std::size_t frames() const { return left.size(); }
    int channels() const { return isStereo() ? 2 : 1; }

    float peak() const {
        float p = 0.0f;
        for (float v : left) p = std::max(p, std::fabs(v));
        for (float v : right) p = std::max(p, std::fabs(v));
        return p;
    }

    // Scales the whole sound so its largest sample is `target` of full scale.
    void normalise(float target) {
        const float p = peak();
        if (p <= 0.0f) return;
        const float k = target / p;
        for (float& v : left) v *= k;
        for (float& v : right) v *= k;
    }
};

}  // namespace quolm::assetgen
