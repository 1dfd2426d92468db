// Effects.cpp — each effect is a few oscillators and a filter driven by
// hand-shaped pitch and level curves. The tables below give every variant
// its own character, so no two of a set sound alike.
#include "tools/assetgen/sound/Effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/assetgen/sound/Synth.h"

namespace quolm::assetgen {

namespace {

constexpr float kEffectPeak = 0.89f;  // about -1 dB: loud, never clipped
// Square-ish sounds reach a far higher average level than a thump of the
// same peak; holding every effect under this RMS keeps the set even.
constexpr double kEffectRms = 0.3;

std::size_t framesOf(double seconds) { return static_cast<std::size_t>(seconds * kSampleRate); }

Signal finish(Signal s, double fadeIn, double fadeOut) {
    s.normalise(kEffectPeak);
    double energy = 0.0;
    for (float v : s.left) energy += static_cast<double>(v) * v;
    const double rms = std::sqrt(energy / static_cast<double>(s.frames()));
    if (rms > kEffectRms) s.normalise(static_cast<float>(kEffectPeak * kEffectRms / rms));
    applyFades(s, fadeIn, fadeOut);
    return s;
}

void checkNumber(int number, int count, const char* what) {
    if (number < 1 || number > count)
        throw std::out_of_range(std::string(what) + " " + std::to_string(number) + " does not exist");
}

// --- jumps -----------------------------------------------------------------

struct JumpVoice {
    Wave wave;
    double width;       // pulse duty
    double fromNote;    // MIDI
    double toNote;      // MIDI, above fromNote
    double seconds;
    double curve;       // >1 rises late, <1 rises early
    double vibratoHz;   // 0: none
    int steps;          // 0: glide; n: climb in n even steps
    double octaveMix;   // level of a sine an octave up
    double hops;        // 1 or 2 rising blips
};

const std::array<JumpVoice, kJumpSounds> kJumps = {{
    {Wave::SQUARE, 0.5, 72, 84, 0.22, 0.8, 0.0, 0, 0.0, 1},
    {Wave::PULSE, 0.25, 69, 88, 0.25, 1.4, 0.0, 0, 0.2, 1},
    {Wave::TRIANGLE, 0.5, 67, 91, 0.18, 0.6, 0.0, 0, 0.3, 1},
    {Wave::SINE, 0.5, 72, 84, 0.26, 1.0, 0.0, 3, 0.4, 1},
    {Wave::SAW, 0.5, 62, 86, 0.30, 1.0, 0.0, 0, 0.0, 1},
    {Wave::SQUARE, 0.5, 76, 95, 0.28, 1.0, 14.0, 0, 0.0, 1},
    {Wave::SINE, 0.5, 65, 89, 0.22, 0.7, 0.0, 0, 0.6, 1},
    {Wave::PULSE, 0.125, 71, 90, 0.20, 2.0, 0.0, 0, 0.0, 1},
    {Wave::TRIANGLE, 0.5, 60, 84, 0.32, 1.0, 6.0, 0, 0.5, 1},
    {Wave::PULSE, 0.35, 81, 93, 0.26, 1.0, 0.0, 0, 0.2, 2},
}};

}  // namespace

Signal jumpSound(int number) {
    checkNumber(number, kJumpSounds, "jump sound");
    const JumpVoice& v = kJumps[number - 1];
    Signal s = Signal::mono(framesOf(v.seconds));
    Oscillator main;
    Oscillator octave;
    Filter tone;
    const double hopLength = v.seconds / v.hops;
    for (std::size_t i = 0; i < s.frames(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const int hop = std::min(static_cast<int>(t / hopLength), static_cast<int>(v.hops) - 1);
        const double local = t - hop * hopLength;
        double progress = std::pow(std::clamp(local / hopLength, 0.0, 1.0), v.curve);
        if (v.steps > 0) progress = std::floor(progress * (v.steps + 1) * 0.999) / v.steps;
        // A second hop starts a little higher than the first.
        double note = v.fromNote + hop * 3.0 + (v.toNote - v.fromNote) * progress;
        if (v.vibratoHz > 0.0) note += 0.6 * std::sin(kTwoPi * v.vibratoHz * t) * progress;
        const double hz = noteHz(note);
        double value = main.next(v.wave, hz, v.width) + v.octaveMix * octave.next(Wave::SINE, hz * 2.0);
        value = tone.lowPass(value, 2500.0 + 5000.0 * progress, 0.6);
        // Each hop: a quick attack and a fall towards its end.
        const double level = std::min(local / 0.006, 1.0) * std::pow(1.0 - local / hopLength, 0.7);
        s.left[i] = static_cast<float>(value * level);
    }
    return finish(std::move(s), 0.003, 0.012);
}

// --- landings ----------------------------------------------------------------

Signal landingSound(int number) {
    checkNumber(number, kLandingSounds, "landing sound");
    // Fourteen bounces two semitones apart, from G2 up to A4.
    const double base = noteHz(43.0 + 2.0 * (number - 1));
    const double seconds = 0.24 - 0.004 * number;
    Signal s = Signal::mono(framesOf(seconds));
    Oscillator body;
    Oscillator rubber;
    Noise grit(static_cast<std::uint32_t>(number) * 31U + 7U);
    Filter tick;
    for (std::size_t i = 0; i < s.frames(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The ball squashes: pitch falls from a bit above the note onto it.
        const double hz = base * (1.0 + 0.45 * std::exp(-t / 0.012));
        const double thump = body.next(Wave::SINE, hz) * pluck(t, 0.002, 0.055);
        const double ring = 0.35 * rubber.next(Wave::TRIANGLE, hz * 2.01) * pluck(t, 0.002, 0.025);
        const double contact = 0.25 * tick.bandPass(grit.next(), 2600.0, 0.8) * pluck(t, 0.001, 0.006);
        s.left[i] = static_cast<float>(thump + ring + contact);
    }
    return finish(std::move(s), 0.004, 0.03);
}

// --- yellow star: spring and whoosh -------------------------------------------

namespace {

struct SpringVoice {
    double note;          // spring pitch, MIDI
    double wobbleHz;      // the spring's quiver
    double wobbleDepth;   // in semitones
    double rise;          // semitones the boing climbs
    double whooshFrom;    // Hz
    double whooshTo;      // Hz
    double whooshDelay;   // s after the boing
    double seconds;
};

const std::array<SpringVoice, kSpringSounds> kSprings = {{
    {55, 22.0, 1.6, 7, 500, 4000, 0.05, 0.70},
    {58, 26.0, 1.2, 12, 400, 3500, 0.08, 0.75},
    {52, 18.0, 2.0, 5, 600, 5000, 0.04, 0.65},
    {60, 30.0, 1.0, 9, 350, 3000, 0.10, 0.80},
    {50, 20.0, 2.4, 12, 700, 4500, 0.06, 0.72},
    {62, 24.0, 1.4, 7, 450, 6000, 0.05, 0.68},
    {57, 16.0, 1.8, 14, 300, 2800, 0.12, 0.85},
    {53, 28.0, 1.3, 10, 550, 5200, 0.03, 0.66},
    {64, 21.0, 1.1, 5, 650, 4200, 0.07, 0.70},
    {48, 25.0, 2.2, 16, 380, 3800, 0.09, 0.82},
}};

}  // namespace

Signal springSound(int number) {
    checkNumber(number, kSpringSounds, "spring sound");
    const SpringVoice& v = kSprings[number - 1];
    Signal s = Signal::mono(framesOf(v.seconds));
    Oscillator spring;
    Oscillator overtone;
    Noise air(static_cast<std::uint32_t>(number) * 977U + 5U);
    Filter sweep;
    Filter soften;
    const double whooshLength = v.seconds - v.whooshDelay;
    for (std::size_t i = 0; i < s.frames(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Boing: a quivering tone that climbs as the ball is flung upward.
        const double quiver = v.wobbleDepth * std::sin(kTwoPi * v.wobbleHz * t) * std::exp(-t / 0.18);
        const double climb = v.rise * (1.0 - std::exp(-t / 0.12));
        const double hz = noteHz(v.note + climb + quiver);
        double boing = spring.next(Wave::TRIANGLE, hz) + 0.3 * overtone.next(Wave::SINE, hz * 3.0);
        boing = soften.lowPass(boing, 3000.0, 0.7) * pluck(t, 0.004, 0.16);
        // Whoosh: band-passed air rushing past, its band sweeping upward.
        double whoosh = 0.0;
        const double w = t - v.whooshDelay;
        if (w >= 0.0) {
            const double u = w / whooshLength;
            const double centre = v.whooshFrom * std::pow(v.whooshTo / v.whooshFrom, u);
            const double swell = std::sin(3.141592653589793 * std::min(u * 1.25, 1.0));
            whoosh = 1.6 * sweep.bandPass(air.next(), centre, 1.4) * swell * swell;
        } else {
            air.next();
        }
        s.left[i] = static_cast<float>(boing + whoosh);
    }
    return finish(std::move(s), 0.003, 0.04);
}

// --- red star: chimes ----------------------------------------------------------

Signal chimeSound(int number) {
    checkNumber(number, kChimeSounds, "chime sound");
    // Rising arpeggios: a major triad to its octave, a sixth chord, a
    // major seventh; each note a small bell.
    static const std::array<std::array<double, 4>, kChimeSounds> kNotes = {{
        {84, 88, 91, 96},
        {86, 89, 93, 98},
        {83, 86, 90, 95},
    }};
    const double step = 0.065;
    const double seconds = 0.75;
    Signal s = Signal::mono(framesOf(seconds));
    const auto& notes = kNotes[number - 1];
    // Bell partials: ratios and how fast each one fades.
    constexpr std::array<double, 4> kRatios = {1.0, 2.0, 3.01, 4.2};
    constexpr std::array<double, 4> kLevels = {1.0, 0.45, 0.25, 0.12};
    constexpr std::array<double, 4> kTaus = {0.28, 0.16, 0.09, 0.05};
    for (int n = 0; n < 4; ++n) {
        const double start = n * step;
        const double hz = noteHz(notes[n]);
        std::array<Oscillator, 4> partials;
        for (std::size_t i = framesOf(start); i < s.frames(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate - start;
            double value = 0.0;
            for (std::size_t p = 0; p < kRatios.size(); ++p)
                value += kLevels[p] * partials[p].next(Wave::SINE, hz * kRatios[p]) * pluck(t, 0.002, kTaus[p]);
            // Later notes ring a little longer and softer.
            s.left[i] += static_cast<float>(value * (1.0 - 0.12 * n));
        }
    }
    return finish(std::move(s), 0.002, 0.08);
}

// --- hurt ----------------------------------------------------------------------

Signal hurtSound() {
    const double seconds = 0.28;
    Signal s = Signal::mono(framesOf(seconds));
    Oscillator a;
    Oscillator b;
    Filter soften;
    for (std::size_t i = 0; i < s.frames(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Two detuned saws beat against each other; the pitch sags.
        const double hz = 104.0 * (1.0 - 0.18 * t / seconds);
        double value = a.next(Wave::SAW, hz) + b.next(Wave::SAW, hz * 1.059);
        const double flutter = 0.75 + 0.25 * std::sin(kTwoPi * 32.0 * t);
        value = soften.lowPass(value, 900.0 - 400.0 * t / seconds, 0.8);
        s.left[i] = static_cast<float>(value * flutter * adsr(t, seconds - 0.1, 0.012, 0.05, 0.7, 0.1));
    }
    return finish(std::move(s), 0.008, 0.04);
}

// --- game over -----------------------------------------------------------------

namespace {

// 0 at the start of the chord, 1 after a second, eased at both ends.
double smoothSag(double t) { return 0.5 - 0.5 * std::cos(3.141592653589793 * std::min(t, 1.0)); }

}  // namespace

Signal gameOverJingle() {
    const double seconds = 2.1;
    Signal s = Signal::mono(framesOf(seconds));
    // Four falling notes, then a sagging minor chord that fades.
    struct Note {
        double start;
        double length;
        double midi;
    };
    static const std::array<Note, 4> kMelody = {{
        {0.00, 0.16, 79}, {0.18, 0.16, 75}, {0.36, 0.16, 72}, {0.54, 0.20, 67},
    }};
    for (const Note& n : kMelody) {
        Oscillator lead;
        Oscillator body;
        Filter tone;
        const std::size_t end = std::min(s.frames(), framesOf(n.start + n.length + 0.12));
        for (std::size_t i = framesOf(n.start); i < end; ++i) {
            const double t = static_cast<double>(i) / kSampleRate - n.start;
            const double hz = noteHz(n.midi);
            double value = 0.6 * lead.next(Wave::PULSE, hz, 0.3) + 0.5 * body.next(Wave::TRIANGLE, hz);
            value = tone.lowPass(value, 3200.0, 0.7);
            s.left[i] += static_cast<float>(0.8 * value * adsr(t, n.length, 0.005, 0.06, 0.6, 0.1));
        }
    }
    // The final chord (C minor, low) slides down a whole tone as it fades.
    const double chordStart = 0.80;
    const std::array<double, 3> chord = {48, 51, 55};
    for (std::size_t k = 0; k < chord.size(); ++k) {
        Oscillator voice(0.13 * k);
        Oscillator detuned(0.41 * k);
        Filter tone;
        for (std::size_t i = framesOf(chordStart); i < s.frames(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate - chordStart;
            const double sag = -2.0 * smoothSag(t);
            const double hz = noteHz(chord[k] + sag);
            double value = voice.next(Wave::SAW, hz) + detuned.next(Wave::SAW, hz * 1.004);
            value = tone.lowPass(value, 1400.0 * std::exp(-t / 0.9) + 300.0, 0.8);
            // "Wah": the level swells twice as the chord sags.
            const double wah = 0.75 + 0.25 * std::cos(kTwoPi * 2.2 * t);
            s.left[i] += static_cast<float>(0.32 * value * wah * adsr(t, 0.6, 0.01, 0.2, 0.8, 0.68));
        }
    }
    return finish(std::move(s), 0.003, 0.15);
}

}  // namespace quolm::assetgen
