// Without any sound device the game runs in silence: good WAV files still
// load (no "Could not load" line) and their channels end when the sound
// would have ended.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/events/Listener.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "tests/backend/LimeLibrary.h"
#include "tests/backend/TestFiles.h"

using namespace platform;
using namespace backendtest;

namespace {

// A driver that does not exist: SDL cannot open any device.
const bool noDevice = [] { return setenv("SDL_AUDIODRIVER", "none", 1) == 0; }();

}  // namespace

TEST(Silence, SoundsLoadAndEndOnTime) {
    ASSERT_TRUE(noDevice);
    ASSERT_TRUE(loadLime());
    const std::string folder = tempFolder("silence");
    writeWav(folder + "/tone.wav", 80);
    testing::internal::CaptureStdout();
    Sound tone(std::make_shared<URLRequest>(folder + "/tone.wav"), nullptr, true);
    Sound missing(std::make_shared<URLRequest>(folder + "/missing.wav"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Sound:100: Error: Could not load \"" + folder + "/missing.wav\"\n");

    const auto start = std::chrono::steady_clock::now();
    auto channel = tone.play(0, 1, nullptr);
    auto forever = tone.play(0, 999999, nullptr);
    ASSERT_TRUE(channel->playing());
    bool completed = false;
    channel->addEventListener(Event::SOUND_COMPLETE, Listener([&](Event&) { completed = true; }));
    double elapsed = 0;
    while (!completed && elapsed < 2000) {
        channel->checkComplete();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    EXPECT_TRUE(completed);
    EXPECT_GE(elapsed, 158);  // twice 80 ms
    forever->checkComplete();
    EXPECT_TRUE(forever->playing());
    forever->stop();
    EXPECT_FALSE(forever->playing());
}
