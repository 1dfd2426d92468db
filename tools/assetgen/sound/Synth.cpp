// Synth.cpp — oscillators, filter and envelopes.
#include "tools/assetgen/sound/Synth.h"

#include <algorithm>

namespace quolm::assetgen {

namespace {

// Band-limited step correction around a discontinuity at phase 0.
double polyBlep(double t, double dt) {
    // Within one sample after the jump it runs from -1 up to 0, within one sample before it from 0
    // up to 1, and it is zero elsewhere, so the wave changes only next to the edge.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

double Oscillator::next(Wave wave, double hz, double width) {
    // The phase step is capped at half a cycle, so the single subtraction below keeps phase in
    // [0,1); a negative hz freezes the phase.
    const double dt = std::clamp(hz / kSampleRate, 0.0, 0.5);
    double value = 0.0;
    switch (wave) {
        case Wave::SINE:
            value = std::sin(kTwoPi * phase_);
            break;
        case Wave::TRIANGLE:
            value = phase_ < 0.5 ? 4.0 * phase_ - 1.0 : 3.0 - 4.0 * phase_;
            break;
        case Wave::SAW:
            value = 2.0 * phase_ - 1.0 - polyBlep(phase_, dt);
            break;
        case Wave::SQUARE:
        case Wave::PULSE: {
            const double duty = wave == Wave::SQUARE ? 0.5 : std::clamp(width, 0.05, 0.95);
            value = phase_ < duty ? 1.0 : -1.0;
            // The rising edge at phase 0 and the falling edge at phase duty each get their own
            // correction, opposite in sign.
            value += polyBlep(phase_, dt);
            double shifted = phase_ - duty;
            if (shifted < 0.0) shifted += 1.0;
            value -= polyBlep(shifted, dt);
            // Keep the pulse centred whatever its duty cycle.
            value -= 2.0 * duty - 1.0;
            break;
        }
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return value;
}

Filter::Output Filter::process(double input, double cutoffHz, double resonance) {
    // Cutoff is held between 10 Hz and 19845 Hz so tan stays finite; resonance is floored at 0.05,
    // so damping k is at most 20. One call advances s1_ and s2_ once and returns all three outputs
    // of that step, so each filtered stream needs its own Filter.
    const double cutoff = std::clamp(cutoffHz, 10.0, kSampleRate * 0.45);
    const double g = std::tan(3.141592653589793 * cutoff / kSampleRate);
    const double k = 1.0 / std::max(resonance, 0.05);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double v3 = input - s2_;
    const double v1 = a1 * s1_ + g * a1 * v3;
    const double v2 = s2_ + g * v1;
    s1_ = 2.0 * v1 - s1_;
    s2_ = 2.0 * v2 - s2_;
    return {v2, v1, input - k * v1 - v2};
}

double adsr(double t, double length, double attack, double decay, double sustain, double release) {
    if (t < 0.0) return 0.0;
    auto held = [&](double u) {
        if (u < attack) return u / attack;
        if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
        return sustain;
    };
    // Release starts from the level reached at length, so a note cut during attack or decay fades
    // from there: length 0.1 with attack 0.006, decay 0.15 and sustain 0.7 releases from about
    // 0.81.
    if (t < length) return held(t);
    const double r = t - length;
    if (r >= release) return 0.0;
    return held(length) * (1.0 - r / release);
}

double pluck(double t, double attack, double tau) {
    if (t < 0.0) return 0.0;
    // Continuous at t = attack, where both branches give 1.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

void applyFades(Signal& signal, double in, double out) {
    const std::size_t frames = signal.frames();
    const auto inFrames = std::min(frames, static_cast<std::size_t>(in * kSampleRate));
    const auto outFrames = std::min(frames, static_cast<std::size_t>(out * kSampleRate));
    auto shape = [](double u) { return 0.5 - 0.5 * std::cos(3.141592653589793 * u); };
    for (std::size_t i = 0; i < frames; ++i) {
        double k = 1.0;
        if (i < inFrames) k *= shape(static_cast<double>(i) / inFrames);
        // The first and last frames get factor 0; when the fades overlap both factors multiply,
        // and the outFrames check avoids dividing by zero.
        if (i + outFrames >= frames && outFrames > 0) k *= shape(static_cast<double>(frames - 1 - i) / outFrames);
        signal.left[i] = static_cast<float>(signal.left[i] * k);
        if (signal.isStereo()) signal.right[i] = static_cast<float>(signal.right[i] * k);
    }
}

}  // namespace quolm::assetgen
