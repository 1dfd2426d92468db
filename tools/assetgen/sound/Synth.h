// Synth.h — the building blocks every sound is made of: band-limited
// oscillators, a state-variable filter, envelopes and fades. Plain sample
// by sample code, no state shared between sounds, so each sound can be
// rendered on its own thread.
#pragma once

#include <cmath>

#include "tools/assetgen/Random.h"
#include "tools/assetgen/sound/Signal.h"

namespace quolm::assetgen {

inline constexpr double kTwoPi = 6.283185307179586;

// Equal temperament, A4 = MIDI note 69 = 440 Hz.
inline double noteHz(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

enum class Wave { SINE, TRIANGLE, SAW, SQUARE, PULSE };

// A phase-accumulating oscillator; saw and pulse are corrected with
// polyBLEP steps so high notes do not alias into a harsh fizz.
class Oscillator {
public:
    explicit Oscillator(double phase = 0.0) : phase_(phase) {}

    // Next sample at `hz`; `width` is the pulse's duty cycle.
    double next(Wave wave, double hz, double width = 0.5);

private:
    double phase_;
};

// Topology-preserving state-variable filter (stable under fast sweeps).
class Filter {
public:
    struct Output {
        double low;
        double band;
        double high;
    };

    // `resonance` 0.5 is gentle, larger values ring.
    Output process(double input, double cutoffHz, double resonance = 0.7);
    double lowPass(double input, double cutoffHz, double resonance = 0.7) { return process(input, cutoffHz, resonance).low; }
    double bandPass(double input, double cutoffHz, double resonance = 0.7) { return process(input, cutoffHz, resonance).band; }
    double highPass(double input, double cutoffHz, double resonance = 0.7) { return process(input, cutoffHz, resonance).high; }

private:
    double s1_ = 0.0;
    double s2_ = 0.0;
};

// White noise from the generator's own random source.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : random_(seed) {}
    double next() { return random_.signedUnit(); }

private:
    Random random_;
};

// Attack, decay to a sustain level, hold until `length`, then release.
double adsr(double t, double length, double attack, double decay, double sustain, double release);

// Linear attack then exponential decay with time constant `tau`.
double pluck(double t, double attack, double tau);

// Raised-cosine fade in over `in` seconds and out over `out` seconds, so a
// sound starts and ends at silence without a click.
void applyFades(Signal& signal, double in, double out);

}  // namespace quolm::assetgen
