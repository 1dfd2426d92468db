// What a player would hear, recorded: SDL's disk audio device writes the
// mixed output to a file, which shows the volume a sound plays at, how many
// times it plays, from where, on which side, that two sounds sound
// together, and that a sound is what its file held when it loaded.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "tests/backend/LimeLibrary.h"
#include "tests/backend/TestFiles.h"

using namespace platform;
using namespace backendtest;

namespace {

const std::string folder = tempFolder("mixing");
const std::string recording = folder + "/heard.raw";

const bool diskAudio = [] {
    return setenv("SDL_AUDIODRIVER", "disk", 1) == 0 && setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1) == 0;
}();

void playToTheEnd(const std::vector<std::shared_ptr<SoundChannel>>& channels) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        bool playing = false;
        for (const auto& channel : channels) {
            channel->checkComplete();
            playing = playing || channel->playing();
        }
        if (!playing || std::chrono::steady_clock::now() > end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Some silence between the parts of the recording.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

// The loud stretches of the recording (16-bit stereo): their peaks and lengths in frames.
struct Stretch {
    int peak = 0;       // left channel
    int rightPeak = 0;
    int frames = 0;
};

std::vector<Stretch> stretches() {
    std::ifstream in(recording, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Stretch> out;
    long first = 0, last = -1000000;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        const long frame = static_cast<long>(i / 4);
        const int16_t left = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (bytes[i + 1] << 8));
        const int16_t right = static_cast<int16_t>(static_cast<uint8_t>(bytes[i + 2]) | (bytes[i + 3] << 8));
        const int level = std::abs(static_cast<int>(left)), rightLevel = std::abs(static_cast<int>(right));
        if (std::max(level, rightLevel) <= 50) continue;
        // A stretch ends after 20 ms of silence.
        if (frame - last > 882) {
            out.emplace_back();
            first = frame;
        }
        last = frame;
        out.back().peak = std::max(out.back().peak, level);
        out.back().rightPeak = std::max(out.back().rightPeak, rightLevel);
        out.back().frames = static_cast<int>(last - first + 1);
    }
    return out;
}

// Each test hears only itself. The disk device, opened once a process,
// writes on at its own offset: what it wrote before the test is cut away,
// and the hole its next writes leave reads as silence.
class Mixing : public testing::Test {
protected:
    void SetUp() override {
        std::error_code none;
        std::filesystem::resize_file(recording, 0, none);
    }
};

}  // namespace

TEST_F(Mixing, VolumeLoopsStartPanAndSoundsTogetherAreHeard) {
    ASSERT_TRUE(diskAudio);
    ASSERT_TRUE(loadLime());
    writeLevelWav(folder + "/level.wav", 100, 8000);
    // 100 ms of 8 kHz 8-bit mono at half the full range (128 is silence):
    // resampled and widened on its way to the device.
    writeText(folder + "/narrow.wav", pcmWavHeader(8000, 1, 8, 800) + std::string(800, static_cast<char>(128 + 64)));
    Sound tone(std::make_shared<URLRequest>(folder + "/level.wav"));
    Sound narrow(std::make_shared<URLRequest>(folder + "/narrow.wav"));
    Sound other(std::make_shared<URLRequest>(folder + "/level.wav"), nullptr, true);
    playToTheEnd({tone.play(0, 0, std::make_shared<SoundTransform>(1.0))});
    playToTheEnd({tone.play(0, 0, std::make_shared<SoundTransform>(0.25))});
    playToTheEnd({tone.play(0, 2, std::make_shared<SoundTransform>(1.0))});
    playToTheEnd({tone.play(0, 0, std::make_shared<SoundTransform>(0.5)),
                  other.play(0, 0, std::make_shared<SoundTransform>(0.5))});
    playToTheEnd({tone.play(60, 0, std::make_shared<SoundTransform>(1.0))});
    playToTheEnd({tone.play(0, 0, std::make_shared<SoundTransform>(1.0, -1.0))});
    playToTheEnd({narrow.play(0, 0, std::make_shared<SoundTransform>(1.0))});

    const std::vector<Stretch> heard = stretches();
    ASSERT_EQ(heard.size(), 7u);
    EXPECT_EQ(heard[0].peak, 8000);                // the sound's own level
    EXPECT_EQ(heard[1].peak, 2000);                // at a quarter of the volume
    EXPECT_NEAR(heard[0].frames, 4410, 50);        // 100 ms at 44.1 kHz
    EXPECT_NEAR(heard[2].frames, 3 * 4410, 50);    // once plus two repeats
    EXPECT_EQ(heard[3].peak, 8000);                // two halves, heard together
    EXPECT_LT(heard[3].frames, 4410 + 2048);       // at the same time
    EXPECT_NEAR(heard[4].frames, 1764, 50);        // from 60 ms on: the last 40 ms
    EXPECT_EQ(heard[4].rightPeak, 8000);           // in the middle, both sides
    EXPECT_EQ(heard[5].peak, 8000);                // panned fully left
    EXPECT_EQ(heard[5].rightPeak, 0);
    EXPECT_NEAR(heard[6].frames, 4410, 50);        // 8 kHz, heard at 44.1 kHz for as long
    EXPECT_NEAR(heard[6].peak, 16384, 2500);       // half the full range, and the resampler's ring
}

TEST_F(Mixing, ASoundPlaysWhatItsFileHeldWhenItLoadedThoughTheFileIsReplaced) {
    ASSERT_TRUE(diskAudio);
    ASSERT_TRUE(loadLime());
    // A long tune ahead of it keeps the sound thread busy, so the short
    // sound is converted only after another file took its name.
    writeSparseWav(folder + "/long.wav", 8000, 1, 8, 4000000);
    writeLevelWav(folder + "/level.wav", 100, 8000);
    writeLevelWav(folder + "/other.wav", 300, 2000);
    auto tune = std::make_unique<Sound>(std::make_shared<URLRequest>(folder + "/long.wav"), nullptr, true);
    Sound tone(std::make_shared<URLRequest>(folder + "/level.wav"));
    std::filesystem::rename(folder + "/other.wav", folder + "/level.wav");
    tune.reset();
    playToTheEnd({tone.play(0, 0, std::make_shared<SoundTransform>(1.0))});

    const std::vector<Stretch> heard = stretches();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].peak, 8000);          // the level loaded, not the one that replaced it
    EXPECT_NEAR(heard[0].frames, 4410, 50);  // for its 100 ms
}
