// Resampler.cpp — SDL 2.26's windowed-sinc filter (a Kaiser window over
// five zero crossings, 512 steps between them, linear between steps), its
// integer reckoning of where each output frame falls, and its silence
// before and after the sound.
#include "backend/media/Resampler.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lime {

namespace {

constexpr int kStepsPerCrossing = 512;
constexpr int kFilterSize = kStepsPerCrossing * 5 + 1;
// How far from its place an output frame reaches into the input, each way.
constexpr Sint64 kReach = 6;

struct Filter {
    std::array<float, kFilterSize> values{};
    std::array<float, kFilterSize> differences{};
};

double bessel(double x) {
    const double half = x / 2.0;
    double sum = 1.0, factorial = 1.0;
    for (int i = 1;; ++i) {
        const double term = std::pow(half, i * 2) / std::pow(factorial, 2);
        if (term < 1.0e-21f) break;
        sum += term;
        factorial *= i + 1;
    }
    return sum;
}

// As SDL builds it, down to its mix of float and double.
Filter makeFilter() {
    Filter f;
    const double beta = 0.1102 * (80.0 - 8.7);
    const int last = kFilterSize - 1;
    f.values[0] = 1.0f;
    for (int i = 1; i < kFilterSize; ++i) {
        const double kaiser = bessel(beta * std::sqrt(1.0 - std::pow(((i - last) / 2.0) / (last / 2), 2.0))) / bessel(beta);
        f.values[kFilterSize - i] = static_cast<float>(kaiser);
    }
    for (int i = 1; i < kFilterSize; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(kStepsPerCrossing) * static_cast<float>(M_PI);
        f.values[i] *= std::sin(x) / x;
        f.differences[i - 1] = f.values[i] - f.values[i - 1];
    }
    f.differences[last] = 0.0f;
    return f;
}

const Filter& filter() {
    static const Filter f = makeFilter();
    return f;
}

}  // namespace

Resampler::Resampler(int inRate, int outRate, Uint64 inFrames)
    : inRate_(inRate), outRate_(outRate), inFrames_(inFrames), outFrames_(outFrames(inFrames, inRate, outRate)) {}

Uint64 Resampler::outFrames(Uint64 inFrames, int inRate, int outRate) {
    return inFrames * static_cast<Uint64>(outRate) / static_cast<Uint64>(inRate);
}

float Resampler::at(Sint64 frame, int channel) const {
    if (frame < 0 || static_cast<Uint64>(frame) >= inFrames_) return 0.0f;
    return held_[static_cast<size_t>(static_cast<Uint64>(frame) - heldFrom_) * 2 + static_cast<size_t>(channel)];
}

void Resampler::put(const float* frames, size_t count, std::vector<float>& out) {
    held_.insert(held_.end(), frames, frames + count * 2);
    taken_ += count;
    const Filter& f = filter();
    const bool all = taken_ >= inFrames_;
    for (; next_ < outFrames_; ++next_) {
        const Uint64 position = next_ * static_cast<Uint64>(inRate_);
        const auto index = static_cast<Sint64>(position / static_cast<Uint64>(outRate_));
        if (!all && static_cast<Uint64>(index + kReach) >= taken_) break;
        const int fraction = static_cast<int>(position % static_cast<Uint64>(outRate_));
        const float left = static_cast<float>(fraction) / static_cast<float>(outRate_);
        const int leftStep = fraction * kStepsPerCrossing / outRate_;
        const float right = 1.0f - left;
        const int rightStep = (outRate_ - fraction) * kStepsPerCrossing / outRate_;
        // Within the sound, the frames are read straight from what is held.
        const bool inside = index >= kReach && static_cast<Uint64>(index + kReach) < inFrames_;
        const float* here = inside ? held_.data() + static_cast<size_t>(static_cast<Uint64>(index) - heldFrom_) * 2 : nullptr;
        const auto sample = [&](Sint64 offset, int c) { return inside ? here[offset * 2 + c] : at(index + offset, c); };
        float sum[2] = {0.0f, 0.0f};
        for (int j = 0; leftStep + j * kStepsPerCrossing < kFilterSize; ++j) {
            const int k = leftStep + j * kStepsPerCrossing;
            const float weight = f.values[k] + left * f.differences[k];
            for (int c = 0; c < 2; ++c) sum[c] += sample(-j, c) * weight;
        }
        for (int j = 0; rightStep + j * kStepsPerCrossing < kFilterSize; ++j) {
            const int k = rightStep + j * kStepsPerCrossing;
            const float weight = f.values[k] + right * f.differences[k];
            for (int c = 0; c < 2; ++c) sum[c] += sample(1 + j, c) * weight;
        }
        out.insert(out.end(), sum, sum + 2);
    }
    // Only what the next output frames reach back to is kept.
    const Uint64 keepFrom = std::min<Uint64>(
        taken_, static_cast<Uint64>(std::max<Sint64>(
                    0, static_cast<Sint64>(next_ * static_cast<Uint64>(inRate_) / static_cast<Uint64>(outRate_)) - kReach)));
    if (keepFrom > heldFrom_) {
        held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>((keepFrom - heldFrom_) * 2));
        heldFrom_ = keepFrom;
    }
}

}  // namespace lime
