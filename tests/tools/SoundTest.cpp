// SoundTest.cpp — every sound is a 16-bit 44.1 kHz PCM WAV that stays
// below full scale; effects start and end in silence; the tunes have the
// right length, loop without a step at the seam and begin near silence;
// each set of effects is made of distinct sounds of the described shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "tests/tools/GameAssets.h"
#include "tests/tools/BackEndLoader.h"
#include "tests/tools/GeneratedFolder.h"

namespace quolm::tooltest {
namespace {

Wav load(const std::string& id) { return readWav(generatedFolder() / id); }

double peakOf(const Wav& w) {
    double peak = 0.0;
    for (const auto& channel : w.samples)
        for (double v : channel) peak = std::max(peak, std::fabs(v));
    return peak;
}

// A high percentile of the sample-to-sample steps inside the sound.
double stepPercentile(const std::vector<double>& x, double share) {
    std::vector<double> steps;
    steps.reserve(x.size());
    for (std::size_t i = 1; i < x.size(); ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
    const auto at = steps.begin() + static_cast<std::ptrdiff_t>(share * (steps.size() - 1));
    std::nth_element(steps.begin(), at, steps.end());
    return *at;
}

std::vector<std::string> soundIds() {
    std::vector<std::string> ids;
    for (const GameAsset& a : gameAssets())
        if (a.use != Use::PICTURE) ids.push_back(a.id);
    return ids;
}

TEST(GeneratedSounds, AreSixteenBitPcmAt44100HzAndStayBelowFullScale) {
    for (const std::string& id : soundIds()) {
        SCOPED_TRACE(id);
        const Wav w = load(id);
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.bitsPerSample, 16);
        EXPECT_EQ(w.sampleRate, 44100);
        EXPECT_TRUE(w.channels == 1 || w.channels == 2) << w.channels;
        EXPECT_GT(w.frames(), 44100u / 20) << "shorter than 50 ms";
        const double peak = peakOf(w);
        EXPECT_LT(peak, 0.95) << "too close to clipping";
        EXPECT_GT(peak, 0.3) << "too quiet to hear at the game's volumes";
    }
}

TEST(GeneratedSounds, LoadThroughTheBackEnd) {
    for (const std::string& id : soundIds()) {
        EXPECT_TRUE(backEndLoadsSound(generatedFolder() / id, false)) << id;
    }
}

TEST(GeneratedSounds, EffectsStartAndEndInSilence) {
    for (const GameAsset& a : gameAssets()) {
        if (a.use != Use::EFFECT) continue;
        SCOPED_TRACE(a.id);
        const Wav w = load(a.id);
        for (const auto& x : w.samples) {
            // No step at either end: the first and last millisecond rise from
            // and fall to (almost) nothing, no faster than a 1 ms ramp to a
            // fifth of full scale.
            for (std::size_t i = 0; i < 44; ++i) {
                const double ramp = 0.2 * static_cast<double>(i + 1) / 44.0 + 0.002;
                EXPECT_LT(std::fabs(x[i]), ramp) << "frame " << i;
                EXPECT_LT(std::fabs(x[x.size() - 1 - i]), ramp) << "frame from end " << i;
            }
        }
    }
}

// Shortest and longest fitting length of an effect, by its family.
std::pair<double, double> lengthSpan(const std::string& id) {
    auto numbered = [&](const std::string& stem) {
        return id.rfind(stem, 0) == 0 && std::isdigit(static_cast<unsigned char>(id[stem.size()]));
    };
    if (numbered("audio/jump")) return {0.1, 0.5};
    if (numbered("audio/hit")) return {0.08, 0.4};
    if (numbered("audio/w")) return {0.3, 1.2};
    if (numbered("audio/p")) return {0.2, 1.2};
    if (id == "audio/error.wav") return {0.1, 0.6};
    if (id == "audio/gameover.wav") return {1.5, 2.6};
    return {0.0, 0.0};
}

TEST(GeneratedSounds, EffectsAreShortAndTheJingleLastsAboutTwoSeconds) {
    for (const GameAsset& a : gameAssets()) {
        if (a.use != Use::EFFECT) continue;
        SCOPED_TRACE(a.id);
        const auto [shortest, longest] = lengthSpan(a.id);
        ASSERT_GT(longest, 0.0) << "an effect of no known family";
        const double seconds = load(a.id).seconds();
        EXPECT_GE(seconds, shortest);
        EXPECT_LE(seconds, longest);
    }
}

TEST(GeneratedTunes, HaveTheirLengthsLoopWithoutAStepAndStartNearSilence) {
    const struct {
        const char* id;
        double minSeconds;
        double maxSeconds;
    } kTunes[] = {{"audio/levela.wav", 20, 40}, {"audio/levelb.wav", 20, 40}, {"audio/menu.wav", 15, 45}};
    for (const auto& t : kTunes) {
        SCOPED_TRACE(t.id);
        const Wav w = load(t.id);
        EXPECT_GE(w.seconds(), t.minSeconds);
        EXPECT_LE(w.seconds(), t.maxSeconds);
        for (const auto& x : w.samples) {
            const std::size_t n = x.size();
            // From the last frame to the first: a step no larger than the
            // music's own ordinary steps, and the same for the slope (the
            // last two frames predict the first).
            const double typical = stepPercentile(x, 0.99);
            EXPECT_LE(std::fabs(x[0] - x[n - 1]), typical);
            const double predicted = 2.0 * x[n - 1] - x[n - 2];
            std::vector<double> curvature;
            for (std::size_t i = 2; i < n; i += 3) curvature.push_back(x[i] - (2.0 * x[i - 1] - x[i - 2]));
            EXPECT_LE(std::fabs(x[0] - predicted), stepPercentile(curvature, 0.99));
            // The first play has no loop end before it: it must not click.
            EXPECT_LT(std::fabs(x[0]), 0.01);
        }
    }
}

TEST(GeneratedJumps, AllRiseInPitch) {
    for (int n = 1; n <= 10; ++n) {
        const std::string id = numberedId("audio/jump", n, true);
        SCOPED_TRACE(id);
        const Wav w = load(id);
        const auto& x = w.samples[0];
        const std::size_t window = 1024;
        const double early = estimatePitch(x, static_cast<std::size_t>(x.size() * 0.12), window, w.sampleRate);
        const double late = estimatePitch(x, static_cast<std::size_t>(x.size() * 0.62), window, w.sampleRate);
        EXPECT_GT(early, 150.0);
        EXPECT_GT(late, early * 1.15) << early << " Hz -> " << late << " Hz";
    }
}

TEST(GeneratedLandings, AllHaveDifferentPitches) {
    std::vector<std::pair<double, std::string>> pitches;
    for (int n = 1; n <= 14; ++n) {
        const std::string id = numberedId("audio/hit", n, true);
        const Wav w = load(id);
        // After the squash, once the bounce rings at its own pitch.
        pitches.emplace_back(estimatePitch(w.samples[0], w.sampleRate * 30 / 1000, 2048, w.sampleRate), id);
    }
    std::sort(pitches.begin(), pitches.end());
    EXPECT_GT(pitches.front().first, 60.0);
    for (std::size_t i = 1; i < pitches.size(); ++i)
        EXPECT_GT(pitches[i].first, pitches[i - 1].first * 1.05)
            << pitches[i - 1].second << " (" << pitches[i - 1].first << " Hz) and " << pitches[i].second << " ("
            << pitches[i].first << " Hz) sound alike";
}

// Normalised correlation of two sounds over their common length.
double likeness(const std::vector<double>& a, const std::vector<double>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return ab / std::sqrt(aa * bb);
}

TEST(GeneratedEffects, NoTwoOfASetAreTheSameSound) {
    const struct {
        const char* stem;
        int count;
        bool twoDigits;
    } kSets[] = {{"audio/jump", 10, true}, {"audio/hit", 14, true}, {"audio/w", 10, false}, {"audio/p", 3, false}};
    for (const auto& set : kSets) {
        std::vector<Wav> sounds;
        for (int n = 1; n <= set.count; ++n) sounds.push_back(load(numberedId(set.stem, n, set.twoDigits)));
        for (int a = 0; a < set.count; ++a)
            for (int b = a + 1; b < set.count; ++b)
                EXPECT_LT(likeness(sounds[a].samples[0], sounds[b].samples[0]), 0.8)
                    << set.stem << " " << a + 1 << " and " << b + 1;
    }
}

TEST(GeneratedSprings, EndInARisingWhoosh) {
    // The whoosh's band climbs: the second half carries more high energy
    // (steps between samples) relative to its level than the first.
    for (int n = 1; n <= 10; ++n) {
        const std::string id = numberedId("audio/w", n, false);
        SCOPED_TRACE(id);
        const Wav w = load(id);
        const auto& x = w.samples[0];
        auto brightness = [&](std::size_t from, std::size_t to) {
            double steps = 0.0, level = 0.0;
            for (std::size_t i = from + 1; i < to; ++i) {
                steps += (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
                level += x[i] * x[i];
            }
            return steps / level;
        };
        const std::size_t n4 = x.size() / 4;
        EXPECT_GT(brightness(2 * n4, 3 * n4), 2.0 * brightness(0, n4));
    }
}

}  // namespace
}  // namespace quolm::tooltest
