// A sound's conversion to the device's format against SDL's conversion of
// the whole decoded file (what SDL_mixer plays): every rate and length the
// game may meet, and the sounds that can never be converted.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "tests/backend/EntriesFixture.h"
#include "tests/backend/WavKinds.h"

using namespace platform;
using namespace backendtest;

namespace {

class Conversion : public EntriesFixture {};

const WavKind kPcm16{"pcm-16", 1, 16, false};

// SDL_LoadWAV, then SDL_BuildAudioCVT and SDL_ConvertAudio over the whole buffer.
std::vector<int16_t> sdlConversion(const std::string& path) {
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &spec, &samples, &length) == nullptr) return {};
    SDL_AudioCVT cvt;
    std::vector<Uint8> buffer;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2, 44100) >= 0) {
        buffer.assign(samples, samples + length);
        buffer.resize(static_cast<size_t>(length) * std::max(cvt.len_mult, 1));
        cvt.buf = buffer.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) == 0) buffer.resize(static_cast<size_t>(cvt.len_cvt));
    }
    SDL_FreeWAV(samples);
    const auto* first = reinterpret_cast<const int16_t*>(buffer.data());
    return {first, first + buffer.size() / 2};
}

std::vector<int16_t> ourConversion(const Sound& sound) {
    uint32_t length = 0;
    const auto* first = reinterpret_cast<const int16_t*>(testEntries().soundSamples(sound.nativeHandle(), 1, &length));
    if (first == nullptr) return {};
    return {first, first + length / 2};
}

}  // namespace

TEST_F(Conversion, ASoundConvertedPieceByPieceIsSDLsConversionOfTheWhole) {
    // The file is decoded some 64 KiB at a time: "long" spans eight or more
    // such pieces, where a resampler that starts anew at each piece drops
    // and shifts frames. SDL's own conversion is the reference, within a
    // level for its float rounding.
    struct Case {
        WavKind kind;
        int rate, channels;
        uint32_t blocks;
    };
    std::vector<Case> cases;
    for (const int rate : {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000}) {
        for (const int channels : {1, 2}) {
            cases.push_back({kPcm16, rate, channels, 999});
            cases.push_back({kPcm16, rate, channels, static_cast<uint32_t>(8 * 65536 / (2 * channels) + 77)});
        }
    }
    // Kinds decoded in pieces of other sizes.
    cases.push_back({{"mu-law", 7, 8, false}, 48000, 2, 300001});
    cases.push_back({{"ima-adpcm", 0x11, 4, false}, 48000, 2, 300});
    cases.push_back({{"ima-adpcm", 0x11, 4, false}, 8000, 1, 300});
    for (const Case& c : cases) {
        const std::string name = std::string(c.kind.name) + "-" + std::to_string(c.rate) + "Hz-" +
                                 std::to_string(c.channels) + "ch-" + std::to_string(c.blocks);
        const std::string path = folder + "/" + name + ".wav";
        writeText(path, wavHeader(c.kind, c.rate, c.channels, c.blocks) + wavData(c.kind, c.channels, c.blocks, false));
        const std::vector<int16_t> sdl = sdlConversion(path);
        ASSERT_FALSE(sdl.empty()) << name;
        Sound sound(std::make_shared<URLRequest>(path));
        ASSERT_NE(sound.nativeHandle(), nullptr) << name;
        const std::vector<int16_t> ours = ourConversion(sound);
        ASSERT_EQ(ours.size(), sdl.size()) << name;
        size_t worst = 0;
        for (size_t i = 1; i < ours.size(); ++i) {
            if (std::abs(ours[i] - sdl[i]) > std::abs(ours[worst] - sdl[worst])) worst = i;
        }
        EXPECT_LE(std::abs(ours[worst] - sdl[worst]), 1)
            << name << ": frame " << worst / 2 << " of " << ours.size() / 2 << " is " << ours[worst] << ", SDL's "
            << sdl[worst];
    }
}

TEST_F(Conversion, ASoundSDLCannotConvertIsRefusedAtItsLoad) {
    // SDL's loader takes up to 255 channels and any rate, but its conversion
    // of the whole sound (SDL_mixer's) at most 8 channels, and rates up to
    // the one where 512 times the rate plus 44099 still fits in 31 bits.
    struct Case {
        int rate, channels;
        bool loads;
    };
    const Case cases[] = {
        {44100, 8, true},   {44100, 9, false},  {48000, 8, true},      {48000, 255, false},
        {1, 2, true},       {4194217, 1, true}, {4194218, 1, false},   {5000000, 2, false},
        {16800000, 2, false},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.rate) + "Hz-" + std::to_string(c.channels) + "ch";
        const std::string path = folder + "/" + name + ".wav";
        const uint32_t frames = 100;
        writeText(path, wavHeader(kPcm16, c.rate, c.channels, frames) + wavData(kPcm16, c.channels, frames, false));
        SDL_AudioSpec spec;
        Uint8* samples = nullptr;
        Uint32 length = 0;
        ASSERT_NE(SDL_LoadWAV(path.c_str(), &spec, &samples, &length), nullptr) << name;
        SDL_FreeWAV(samples);
        testing::internal::CaptureStdout();
        Sound sound(std::make_shared<URLRequest>(path));
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  c.loads ? "" : "Sound:100: Error: Could not load \"" + path + "\"\n")
            << name;
        ASSERT_EQ(sound.nativeHandle() != nullptr, c.loads) << name;
        if (!c.loads) continue;
        // What loads converts, to what SDL's conversion gives.
        const std::vector<int16_t> ours = ourConversion(sound);
        EXPECT_EQ(ours.size(), sdlConversion(path).size()) << name;
        EXPECT_EQ(ours.size(), static_cast<size_t>(uint64_t{frames} * 44100 / c.rate * 2)) << name;
    }
}

TEST_F(Conversion, ASoundFoundUndecodableWhenItConvertsIsNamedOnceAtItsFirstPlay) {
    // Its header is sound, so it loads; a block naming a predictor its file
    // lacks is found only on the sound thread.
    for (const WavBeyondItsHeader& c : wavsBeyondTheirHeaders()) {
        if (c.decodedBytes >= 0) continue;
        const std::string path = folder + "/" + c.name + ".wav";
        writeText(path, c.bytes);
        testing::internal::CaptureStdout();
        Sound sound(std::make_shared<URLRequest>(path));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
        ASSERT_NE(sound.nativeHandle(), nullptr) << c.name;
        for (const int play : {1, 2}) {
            testing::internal::CaptureStderr();
            const auto channel = sound.play(0, 0, nullptr);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (channel->playing() && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                channel->checkComplete();
            }
            const std::string printed = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(channel->playing()) << c.name;
            EXPECT_EQ(printed, play == 1 ? "lime: " + path + ": an MS ADPCM block names a predictor its file lacks\n" : "")
                << c.name << ", play " << play;
        }
    }
}
