// Pictures, sounds, bytes and the random generator over the back end.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/events/Listener.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/media/BitmapData.h"
#include "platform/media/Sound.h"
#include "platform/utils/ByteArray.h"
#include "platform/utils/Math.h"
#include "platform/utils/Trace.h"

using namespace platform;

namespace {

// Writes the bytes into the temp directory under a "quolm-media-" name and returns the path.
// Binary mode keeps the bytes unchanged. The temporary stream closes the file at the end of the
// statement, before the path is used.
std::string writeFile(const std::string& name, const std::string& bytes) {
    const auto path = std::filesystem::temp_directory_path() / ("quolm-media-" + name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

}  // namespace

TEST(Sound, AFileThatCannotBeLoadedWritesItsLineAndStaysUsable) {
    HeadlessApp app;
    testing::internal::CaptureStdout();
    Sound sound;
    bool ioError = false;
    sound.addEventListener(IOErrorEvent::IO_ERROR, Listener([&](Event&) { ioError = true; }));
    sound.load(std::make_shared<URLRequest>("audio/missing.wav"));
    // The failure line uses the same file:line: message form as trace. The IO_ERROR listener has
    // already run when load returns.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Sound:100: Error: Could not load \"audio/missing.wav\"\n");
    EXPECT_TRUE(ioError);
    // Even after the failed load, play returns a channel. That channel is not playing, tolerates a
    // second stop, and sends nothing to the back end.
    auto channel = sound.play(0, 0, std::make_shared<SoundTransform>(0.2));
    ASSERT_TRUE(channel);
    EXPECT_FALSE(channel->playing());
    channel->stop();
    channel->stop();
    EXPECT_TRUE(HeadlessBackend::plays.empty());
}

TEST(Sound, PlaysOncePlusLoopsAtTheTransformsVolume) {
    HeadlessApp app;
    const std::string path = writeFile("tone.wav", "RIFF....WAVE");
    // The third argument makes the sound music. The loop count and volume then reach the back end
    // unchanged, and one stop counts one stopped channel.
    Sound sound(std::make_shared<URLRequest>(path), nullptr, true);
    EXPECT_TRUE(sound.isMusic());
    auto channel = sound.play(0, 99999, std::make_shared<SoundTransform>(0.15));
    ASSERT_EQ(HeadlessBackend::plays.size(), 1u);
    EXPECT_EQ(HeadlessBackend::plays[0].loops, 99999);
    EXPECT_EQ(HeadlessBackend::plays[0].volume, 0.15);
    EXPECT_TRUE(channel->playing());
    channel->stop();
    EXPECT_FALSE(channel->playing());
    EXPECT_EQ(HeadlessBackend::channelsStopped, 1);
}

TEST(SoundChannel, APlaceholderPlaysNothingAndMayBeStopped) {
    SoundChannel placeholder;
    EXPECT_FALSE(placeholder.playing());
    placeholder.stop();
}

TEST(BitmapData, AFileThatCannotBeDecodedGivesAPictureWithoutImageData) {
    HeadlessApp app;
    // A path that can't be decoded still gives a non-null picture, with no image and a width of 0.
    auto missing = BitmapData::load("img/none.png", 0);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->hasImage());
    EXPECT_EQ(missing->width(), 0);
    const std::string png = writeFile(
        "tiny.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x03\x2a\0\0\x02\x12", 24));
    // A readable file gives a picture with image data and the 810 by 530 size read from it.
    auto picture = BitmapData::load(png);
    EXPECT_TRUE(picture->hasImage());
    EXPECT_EQ(picture->width(), 810);
    EXPECT_EQ(picture->height(), 530);
}

TEST(ByteArray, ReadsWholeFilesAndRefusesToReadPastTheEnd) {
    HeadlessApp app;
    // An unreadable path gives nullptr. An empty file gives a non-null array whose full read is
    // the empty string.
    EXPECT_EQ(ByteArray::readFile("/nonexistent/manifest"), nullptr);
    auto empty = ByteArray::readFile(writeFile("empty", ""));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->readUTFBytes(empty->length()), "");
    auto bytes = ByteArray::readFile(writeFile("text", "ah\n"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->readUTFBytes(2), "ah");
    EXPECT_EQ(bytes->position(), 2);
    // Reading 2 bytes moves the position to 2, and only one byte remains. Asking for 2 more throws
    // EOFError instead of returning a short string.
    EXPECT_THROW(bytes->readUTFBytes(2), EOFError);
}

TEST(Trace, WritesFileLineAndMessage) {
    testing::internal::CaptureStdout();
    trace("Warning: x", "DefaultAssetLibrary", 931);
    trace("no position");
    // With no position given, the line starts with "?:0:".
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "DefaultAssetLibrary:931: Warning: x\n?:0: no position\n");
}

TEST(Math, RandomIsUniformInTheHalfOpenUnitRangeAndReseedable) {
    // The test records the first value after seeding with 42. All 200000 draws must lie in [0, 1).
    // The extremes must fall within 0.001 of each end, and the mean within 0.005 of 0.5. Reseeding
    // with 42 must repeat the first value.
    Math::seedRandom(42);
    const double first = Math::random();
    double low = 1, high = 0, sum = 0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        const double r = Math::random();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        low = std::min(low, r);
        high = std::max(high, r);
        sum += r;
    }
    EXPECT_LT(low, 0.001);
    EXPECT_GT(high, 0.999);
    EXPECT_NEAR(sum / n, 0.5, 0.005);
    Math::seedRandom(42);
    EXPECT_EQ(Math::random(), first);
}
