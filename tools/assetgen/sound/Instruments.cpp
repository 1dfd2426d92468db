// Instruments.cpp — drums from shaped noise and swept sines, pitched
// voices from filtered band-limited oscillators.
#include "tools/assetgen/sound/Instruments.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/assetgen/sound/Synth.h"

namespace quolm::assetgen {

namespace {

Voice silence(double seconds) { return Voice(static_cast<std::size_t>(seconds * kSampleRate), 0.0f); }

double timeOf(std::size_t i) { return static_cast<double>(i) / kSampleRate; }

// Every voice ends on a short fade so a cut-off tail never clicks.
void endFade(Voice& v, double seconds) {
    // Capped at the voice's length, so a fade longer than the voice ramps all of it instead of
    // reading before its start; zero frames skips the loop and its division.
    const auto n = std::min(v.size(), static_cast<std::size_t>(seconds * kSampleRate));
    // Counts back from the end: the last sample gets 0/n and the sample n-1 from the end gets
    // (n-1)/n, so the voice ends at exact silence.
    for (std::size_t k = 0; k < n; ++k) v[v.size() - 1 - k] *= static_cast<float>(static_cast<double>(k) / n);
}

}  // namespace

Voice kickDrum(double punch) {
    // The buffer is zeroed and truncated to whole frames: 0.36 s gives 15876 frames at 44100 Hz.
    Voice v = silence(0.36);
    Oscillator body;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = timeOf(i);
        // Pitch starts at 48 + 110·punch Hz and settles to 48 Hz with a 30 ms time constant; punch
        // 1 starts at 158 Hz and is near 88 Hz after 30 ms.
        const double hz = 48.0 + 110.0 * punch * std::exp(-t / 0.03);
        const double level = std::min(t / 0.002, 1.0) * std::exp(-t / 0.11);
        // tanh at 1.6 rounds the sine toward a square, adding weight while keeping the body within
        // ±1 before the level is applied.
        v[i] = static_cast<float>(std::tanh(1.6 * body.next(Wave::SINE, hz)) * level);
    }
    endFade(v, 0.02);
    return v;
}

Voice snareDrum(std::uint32_t seed) {
    Voice v = silence(0.26);
    Noise noise(seed);
    Oscillator tone;
    Filter colour;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = timeOf(i);
        const double rattle = colour.bandPass(noise.next(), 2400.0, 0.5) * std::exp(-t / 0.06);
        // The triangle skin falls 30 Hz per second from 190 Hz and dies faster (40 ms) than the 60
        // ms rattle; both share a 1.5 ms attack.
        const double skin = 0.5 * tone.next(Wave::TRIANGLE, 190.0 - 30.0 * t) * std::exp(-t / 0.04);
        v[i] = static_cast<float>((1.4 * rattle + skin) * std::min(t / 0.0015, 1.0));
    }
    endFade(v, 0.02);
    return v;
}

Voice hiHat(bool open, std::uint32_t seed) {
    Voice v = silence(open ? 0.22 : 0.06);
    Noise noise(seed);
    Filter air;
    // Open and closed hats differ only in length (0.22 s against 0.06 s) and decay (70 ms against
    // 14 ms).
    const double tau = open ? 0.07 : 0.014;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = timeOf(i);
        v[i] = static_cast<float>(air.highPass(noise.next(), 7500.0, 0.8) * std::min(t / 0.001, 1.0) * std::exp(-t / tau));
    }
    endFade(v, 0.01);
    return v;
}

Voice shaker(std::uint32_t seed) {
    Voice v = silence(0.09);
    Noise noise(seed);
    Filter air;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = timeOf(i);
        // A soft swell rather than a hit.
        const double level = std::sin(3.141592653589793 * t / 0.09);
        // The squared half-sine is zero at both ends, so this voice needs no endFade.
        v[i] = static_cast<float>(air.bandPass(noise.next(), 6000.0, 0.9) * level * level);
    }
    return v;
}

Voice bassNote(double midi, double seconds, double brightness) {
    const double release = 0.05;
    Voice v = silence(seconds + release);
    Oscillator saw;
    Oscillator sub;
    Filter filter;
    const double hz = noteHz(midi);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = timeOf(i);
        // Cutoff opens to 180 + 1600·brightness Hz and closes toward 180 Hz with an 80 ms
        // constant; brightness 1 starts at 1780 Hz.
        const double cutoff = 180.0 + brightness * 1600.0 * std::exp(-t / 0.08);
        double value = 0.6 * saw.next(Wave::SAW, hz) + 0.7 * sub.next(Wave::SINE, hz);
        value = filter.lowPass(value, cutoff, 0.9);
        v[i] = static_cast<float>(value * adsr(t, seconds, 0.004, 0.12, 0.75, release));
    }
    return v;
}

Voice leadNote(double midi, double seconds, double brightness) {
    const double release = 0.12;
    Voice v = silence(seconds + release);
    Oscillator a;
    // The second oscillator starts at phase 0.3 and runs 0.3% sharp, so the two beat against each
    // other.
    Oscillator b(0.3);
    Filter filter;
    const double hz = noteHz(midi);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = timeOf(i);
        // Vibrato grows in on long notes only.
        const double vibrato = 1.0 + 0.004 * std::sin(kTwoPi * 5.5 * t) * std::min(std::max(t - 0.15, 0.0) / 0.2, 1.0);
        double value = 0.55 * a.next(Wave::PULSE, hz * vibrato, 0.3) + 0.45 * b.next(Wave::SAW, hz * vibrato * 1.003);
        value = filter.lowPass(value, 1200.0 + brightness * 3500.0 * std::exp(-t / 0.25), 0.8);
        v[i] = static_cast<float>(value * adsr(t, seconds, 0.006, 0.15, 0.7, release));
    }
    return v;
}

Voice padChord(const std::vector<double>& midis, double seconds, double brightness) {
    const double release = 0.5;
    Voice v = silence(seconds + release);
    for (std::size_t k = 0; k < midis.size(); ++k) {
        const double hz = noteHz(midis[k]);
        // Phase offsets differ per note so the chord's saws do not start aligned; kDetune puts the
        // three copies about 8 cents sharp, in tune and 7 cents flat.
        std::array<Oscillator, 3> saws = {Oscillator(0.11 * k), Oscillator(0.37 + 0.07 * k), Oscillator(0.71)};
        constexpr std::array<double, 3> kDetune = {1.0, 1.0045, 0.9962};
        Filter filter;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const double t = timeOf(i);
            double value = 0.0;
            for (std::size_t s = 0; s < saws.size(); ++s) value += saws[s].next(Wave::SAW, hz * kDetune[s]);
            value = filter.lowPass(value, 500.0 + 1400.0 * brightness, 0.6);
            // Each note is added over the whole zeroed buffer; dividing by 3 keeps three saws near
            // one saw's level, and an empty list returns silence.
            v[i] += static_cast<float>(value / 3.0 * adsr(t, seconds, 0.25, 0.3, 0.8, release));
        }
    }
    return v;
}

Voice pluckNote(double midi, double decaySeconds) {
    // Four decay constants long: pluck has fallen to about e^-4, under 2%, and endFade removes the
    // rest.
    Voice v = silence(decaySeconds * 4.0);
    Oscillator tone;
    Oscillator shine;
    Filter filter;
    const double hz = noteHz(midi);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = timeOf(i);
        double value = tone.next(Wave::TRIANGLE, hz) + 0.3 * shine.next(Wave::SQUARE, hz * 2.0);
        value = filter.lowPass(value, 800.0 + 4000.0 * std::exp(-t / 0.05), 0.7);
        v[i] = static_cast<float>(value * pluck(t, 0.002, decaySeconds));
    }
    endFade(v, 0.02);
    return v;
}

Voice bellNote(double midi, double decaySeconds) {
    Voice v = silence(decaySeconds * 4.0);
    const double hz = noteHz(midi);
    Oscillator modulator;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = timeOf(i);
        // Two-operator FM: the modulation dies faster than the tone, so the
        // strike is bright and the ring mellow.
        const double index = 2.2 * std::exp(-t / (decaySeconds * 0.3));
        const double mod = modulator.next(Wave::SINE, hz * 3.5) * index;
        // The carrier's phase comes straight from t, with only the modulator in an Oscillator; its
        // 3.5 ratio gives inharmonic, bell-like partials.
        const double value = std::sin(kTwoPi * hz * t + mod);
        v[i] = static_cast<float>(value * pluck(t, 0.003, decaySeconds));
    }
    endFade(v, 0.03);
    return v;
}

}  // namespace quolm::assetgen
