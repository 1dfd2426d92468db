// lime.ndll's entries that need no window, driven through the platform's own
// classes: files, pictures, text measures and sound on SDL's dummy audio
// device.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/events/Listener.h"
#include "platform/media/BitmapData.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/native/Native.h"
#include "platform/text/TextField.h"
#include "platform/utils/ByteArray.h"
#include "tests/backend/EntriesFixture.h"
#include "tests/backend/JpegKinds.h"
#include "tests/backend/MenuScoreBox.h"
#include "tests/backend/PngKinds.h"
#include "tests/backend/WavKinds.h"

using namespace platform;
using namespace backendtest;

namespace {

// An empty subclass gives these tests their own suite name. The dummy audio device, the bound
// library and the fresh folder all come from EntriesFixture.
class Entries : public EntriesFixture {};

// A single run is measured, with its bold flag set to 1 or 0 and its colour white. Width and
// height start at -1, so a measure that writes nothing shows up as -1 rather than a plausible 0.
double measureWidth(const char* text, bool bold, double size, double* height = nullptr) {
    const LimeTextRun run{text, bold ? 1 : 0, 0xFFFFFF};
    double width = -1, h = -1;
    native::api().lime_text_measure(&run, 1, size, &width, &h);
    if (height != nullptr) *height = h;
    return width;
}

// Whether SDL's own loader takes the WAV file, with the samples it gives.
bool sdlLoads(const std::string& path, std::string& samples) {
    SDL_AudioSpec spec;
    Uint8* bytes = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &spec, &bytes, &length) == nullptr) return false;
    // The samples are copied before SDL_FreeWAV releases SDL's buffer, so they can still be used
    // after it is freed.
    samples.assign(reinterpret_cast<const char*>(bytes), length);
    SDL_FreeWAV(bytes);
    return true;
}

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

// An empty file must come back as an empty byte array, not as null. Both a missing path and a
// directory give null.
TEST_F(Entries, ReadFileGivesTheWholeFileOrNone) {
    writeText(folder + "/five", "hello");
    writeText(folder + "/empty", "");
    std::string big(300000, 'x');
    // A single marked byte deep in the 300000-byte file makes a chunk that was read out of order
    // or left out show up in the comparison.
    big[123456] = 'y';
    writeText(folder + "/big", big);
    struct Case {
        std::string path;
        bool found;
        std::string bytes;
    };
    for (const Case& c : {Case{folder + "/five", true, "hello"}, Case{folder + "/empty", true, ""},
                          Case{folder + "/big", true, big}, Case{folder + "/missing", false, ""},
                          Case{folder, false, ""}}) {
        const auto bytes = ByteArray::readFile(c.path);
        // ASSERT stops at the first case whose presence is wrong, because its bytes could not be
        // compared anyway.
        ASSERT_EQ(bytes != nullptr, c.found) << c.path;
        if (!bytes) continue;
        EXPECT_EQ(std::string(bytes->bytes().begin(), bytes->bytes().end()), c.bytes) << c.path;
        // Each array read from a file must start with its position at 0.
        EXPECT_EQ(bytes->position(), 0);
    }
}

TEST_F(Entries, ReadFileWithALimitRefusesAFileThatHoldsMore) {
    writeText(folder + "/five", "hello");
    writeText(folder + "/empty", "");
    // 8 GiB that take no room: read whole, it would not fit a byte array.
    writeText(folder + "/huge", "ah");
    // Here 8 << 30 is 8589934592 bytes, more than an int can count. Resizing leaves the file
    // sparse, so it takes no disk space.
    std::filesystem::resize_file(folder + "/huge", std::uintmax_t{8} << 30);
    struct Case {
        std::string name;
        int limit;
        std::string bytes;  // or "none", or the failure
    };
    const auto over = [&](const std::string& name, int limit) {
        return "The file \"" + folder + "/" + name + "\" holds more than " + std::to_string(limit) + " bytes";
    };
    // A limit equal to the size reads the file, and a limit one short throws. A limit of 0 reads
    // an empty file but refuses "hello". The huge file is refused by its size before any read. A
    // missing file gives null rather than an error.
    for (const Case& c : {Case{"five", 5, "hello"}, Case{"five", 4, over("five", 4)}, Case{"empty", 0, ""},
                          Case{"five", 0, over("five", 0)}, Case{"huge", 1 << 20, over("huge", 1 << 20)},
                          Case{"missing", 5, "none"}}) {
        std::string got;
        try {
            const auto bytes = ByteArray::readFile(folder + "/" + c.name, c.limit);
            // The text "none" stands for a null result, so one string can compare all three
            // outcomes.
            got = bytes ? std::string(bytes->bytes().begin(), bytes->bytes().end()) : "none";
        } catch (const Error& failure) {
            got = failure.message();
        }
        EXPECT_EQ(got, c.bytes) << c.name << " " << c.limit;
    }
}

TEST_F(Entries, PicturesDecodeFromPngAndJpegOnly) {
    writePicture(folder + "/three.png", 3, 2, std::vector<uint32_t>(6, 0xFF336699));
    writePicture(folder + "/four.jpg", 4, 5, std::vector<uint32_t>(20, 0xFF336699), true);
    writeText(folder + "/text.png", "not a picture at all");
    // A PNG cut short after its header.
    writePicture(folder + "/whole.png", 64, 64, std::vector<uint32_t>(64 * 64, 0xFF123456));
    const auto whole = ByteArray::readFile(folder + "/whole.png");
    ASSERT_TRUE(whole);
    writeText(folder + "/cut.png", std::string(whole->bytes().begin(), whole->bytes().begin() + 60));
    // Whole, but its pixel data spoilt: a picture loads from its header and
    // is decoded when first drawn (then it shows nothing).
    std::string spoilt(whole->bytes().begin(), whole->bytes().end());
    // Every seventh byte from offset 60 is flipped, and the last 16 bytes are left as written. The
    // start that load reads stays whole while the pixel data is spoilt.
    for (size_t i = 60; i + 16 < spoilt.size(); i += 7) spoilt[i] = static_cast<char>(spoilt[i] ^ 0x5A);
    writeText(folder + "/spoilt.png", spoilt);
    // A BMP is a picture SDL could read, but not one of ours.
    SDL_Surface* bmp = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_SaveBMP(bmp, (folder + "/bitmap.png").c_str());
    SDL_FreeSurface(bmp);
    struct Case {
        std::string name;
        int width, height;
    };
    for (const Case& c : {Case{"three.png", 3, 2}, Case{"four.jpg", 4, 5}, Case{"text.png", 0, 0},
                          Case{"cut.png", 0, 0}, Case{"spoilt.png", 64, 64}, Case{"bitmap.png", 0, 0},
                          Case{"missing.png", 0, 0}}) {
        const auto picture = BitmapData::load(folder + "/" + c.name, 0);
        // load gives an object even for missing or unreadable files. A refused file shows up as
        // hasImage() false and a size of 0 x 0.
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->hasImage(), c.width > 0) << c.name;
        EXPECT_EQ(picture->width(), c.width) << c.name;
        EXPECT_EQ(picture->height(), c.height) << c.name;
    }
}

TEST_F(Entries, PngsOfEveryKindDecodeToThePixelsTheyStore) {
    // 13 x 9 and 5 x 7 leave the interlace passes uneven, some of them empty.
    struct Size {
        int width, height;
    };
    for (const PngKind& kind : pngKinds()) {
        for (const Size size : {Size{13, 9}, Size{5, 7}}) {
            const std::string name = kind.name() + "-" + std::to_string(size.width) + "x" + std::to_string(size.height);
            const std::string path = folder + "/" + name + ".png";
            const std::vector<uint32_t> stored = writePng(path, kind, size.width, size.height);
            // Both streams are captured around load and decode together, so any text either one
            // prints fails the kind it printed for.
            testing::internal::CaptureStderr();
            testing::internal::CaptureStdout();
            const auto picture = BitmapData::load(path, 0);
            int w = 0, h = 0;
            const uint32_t* decoded = testEntries().decode(picture->nativeHandle(), &w, &h);
            // libpng's warnings are its own business.
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << name;
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
            ASSERT_NE(decoded, nullptr) << name;
            ASSERT_EQ(w, size.width) << name;
            ASSERT_EQ(h, size.height) << name;
            int wrong = 0;
            // Pixels are compared exactly, as 0xAARRGGBB values. Index i maps to (i % w, i / w),
            // so i = 27 in a 13-wide picture is (1, 2).
            for (int i = 0; i < w * h; ++i) {
                if (decoded[i] == stored[i]) continue;
                // The first few say enough.
                if (++wrong <= 3) {
                    ADD_FAILURE() << name << " pixel (" << i % w << ", " << i / w << "): " << std::hex << decoded[i]
                                  << ", stored " << stored[i];
                }
            }
            // The count also covers the mismatches past the third, which are not reported one by
            // one.
            EXPECT_EQ(wrong, 0) << name;
        }
    }
}

TEST_F(Entries, JpegsOfEveryKindDecodeToTheColoursTheyStore) {
    for (const JpegKind& kind : jpegKinds()) {
        const std::string path = folder + "/" + kind.name + ".jpg";
        const std::vector<uint32_t> colours = writeJpeg(path, kind);
        testing::internal::CaptureStderr();
        const auto picture = BitmapData::load(path, 0);
        int w = 0, h = 0;
        const uint32_t* decoded = testEntries().decode(picture->nativeHandle(), &w, &h);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << kind.name;
        ASSERT_NE(decoded, nullptr) << kind.name;
        // Every kind is written as a grid of 3 by 2 blocks of kJpegBlock pixels, one colour per
        // block.
        ASSERT_EQ(w, 3 * kJpegBlock) << kind.name;
        ASSERT_EQ(h, 2 * kJpegBlock) << kind.name;
        for (size_t block = 0; block < colours.size(); ++block) {
            // The middle of the block: a subsampled edge blends with the next.
            const int x = static_cast<int>(block % 3) * kJpegBlock + kJpegBlock / 2;
            const int y = static_cast<int>(block / 3) * kJpegBlock + kJpegBlock / 2;
            const uint32_t got = decoded[y * w + x], want = colours[block];
            // JPEG has no alpha, so each decoded pixel must be opaque. Each colour channel may
            // differ from the stored one by up to 3, because the format is lossy.
            EXPECT_EQ(got >> 24, 0xFFu) << kind.name << " block " << block;
            for (const int shift : {16, 8, 0}) {
                const int difference = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
                EXPECT_LE(std::abs(difference), 3)
                    << kind.name << " block " << block << ": " << std::hex << got << ", stored " << want;
            }
        }
    }
}

TEST_F(Entries, TextMeasuresFollowSizeBoldAndLines) {
    double lineHeight = 0;
    const double regular = measureWidth("Score 1234", false, 20, &lineHeight);
    const double bold = measureWidth("Score 1234", true, 20);
    const double large = measureWidth("Score 1234", false, 40);
    // These are loose bounds at size 20. They check that the measure is a plausible pixel width,
    // not an exact one.
    EXPECT_GT(regular, 50);
    EXPECT_LT(regular, 200);
    EXPECT_GT(bold, regular);
    // Doubling the size should about double the width. A ratio between 1.85 and 2.15 passes.
    EXPECT_NEAR(large / regular, 2.0, 0.15);
    EXPECT_GE(lineHeight, 20);
    EXPECT_LT(lineHeight, 30);
    double twoLines = 0;
    // For text over two lines, the width is that of the wider line and the height grows to more
    // than 1.8 lines.
    EXPECT_EQ(measureWidth("Score 1234\nx", false, 20, &twoLines), regular);
    EXPECT_GT(twoLines, 1.8 * lineHeight);
    double emptyHeight = 0;
    EXPECT_EQ(measureWidth("", false, 20, &emptyHeight), 0);
    // Empty text has no width but still has the height of one line.
    EXPECT_EQ(emptyHeight, lineHeight);
    // Runs are laid side by side.
    const LimeTextRun runs[2] = {{"Score ", 1, 0xFF0000}, {"1234", 0, 0x00FF00}};
    double width = 0, height = 0;
    native::api().lime_text_measure(runs, 2, 20, &width, &height);
    // A bold "Score " followed by a regular "1234" should measure, within a pixel, the sum of the
    // two runs measured apart.
    EXPECT_NEAR(width, measureWidth("Score ", true, 20) + measureWidth("1234", false, 20), 1);
}

TEST_F(Entries, TheMenusWidestScoreLineFitsTheWindow) {
    // The score box of the menu: the game's score text, bold at 35, in an
    // auto-sized field at x = 370 of the 810-pixel window. The widest line
    // up to 99,999 frames, whatever digits the face makes wider.
    const auto line = [](int score, int level) {
        // Score 1505 at level 1 gives " Score: 1505 Level 1/6 ", with a space at each end.
        return " Score: " + std::to_string(score) + " Level " + std::to_string(level) + "/6 ";
    };
    int widestScore = 0, widestLevel = 6;
    double widest = 0;
    // Every score up to 99999 is measured at level 6. Because the comparison is strict, the first
    // of several equally wide scores is kept.
    for (int score = 0; score <= 99999; ++score) {
        const double width = measureWidth(line(score, 6).c_str(), true, 35);
        if (width > widest) {
            widest = width;
            widestScore = score;
        }
    }
    // The level is then varied for the widest score, so a wider digit in the level can still raise
    // the widest line.
    for (int level = 0; level <= 6; ++level) {
        const double width = measureWidth(line(widestScore, level).c_str(), true, 35);
        if (width > widest) {
            widest = width;
            widestLevel = level;
        }
    }
    const auto box = menuScoreBox(line(widestScore, widestLevel));
    // An auto-sized field is expected to be the text's measured width plus a gutter on each side.
    EXPECT_EQ(box->width(), widest + 2 * TextField::kGutter);
    EXPECT_LE(box->x() + box->width(), 810) << "\"" << line(widestScore, widestLevel) << "\"";
    // Not a measure of nothing: five digits are wider than four.
    EXPECT_GT(widest, measureWidth(line(1505, 1).c_str(), true, 35));
}

TEST_F(Entries, AMissingOrBrokenSoundWritesTheLoadersLine) {
    writeText(folder + "/text.wav", "RIFF but nothing after it");
    // A missing file and a file holding only a RIFF tag must each print the same single loader
    // line.
    for (const std::string& path : {folder + "/missing.wav", folder + "/text.wav"}) {
        testing::internal::CaptureStdout();
        Sound sound(std::make_shared<URLRequest>(path));
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Sound:100: Error: Could not load \"" + path + "\"\n");
        // Playing a sound that failed to load still gives a channel, one that is not playing. stop
        // is still called on it.
        auto channel = sound.play(0, 0, nullptr);
        EXPECT_FALSE(channel->playing());
        channel->stop();
    }
}

TEST_F(Entries, ASoundLoadsExactlyWhenSDLsLoaderTakesTheWholeFile) {
    // The load reads a WAV's header, not its samples; its verdict must be
    // the one a whole read by SDL gives, and the samples decoded later
    // those SDL gives.
    for (const auto& [name, bytes] : wavVariants()) {
        const std::string path = folder + "/" + name + ".wav";
        writeText(path, bytes);
        std::string sdlSamples;
        // SDL's whole-file load is the reference verdict. Its samples are kept for the byte
        // comparison below.
        const bool sdlTakesIt = sdlLoads(path, sdlSamples);
        testing::internal::CaptureStdout();
        Sound sound(std::make_shared<URLRequest>(path));
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(sound.nativeHandle() != nullptr, sdlTakesIt) << name;
        EXPECT_EQ(printed, sdlTakesIt ? "" : "Sound:100: Error: Could not load \"" + path + "\"\n") << name;
        // If either side refused the file there is nothing to compare. A mismatch in the verdicts
        // has already been recorded above.
        if (!sdlTakesIt || sound.nativeHandle() == nullptr) continue;
        uint32_t decoded = 0;
        // Index 0 asks for the samples as decoded, before any conversion for the device.
        const uint8_t* ours = testEntries().soundSamples(sound.nativeHandle(), 0, &decoded);
        ASSERT_NE(ours, nullptr) << name;
        EXPECT_TRUE(std::string(reinterpret_cast<const char*>(ours), decoded) == sdlSamples)
            << name << ": " << decoded << " bytes decoded, " << sdlSamples.size() << " from SDL";
    }
}

TEST_F(Entries, ASoundWhoseSamplesTheHeaderCannotVouchForLoadsAndPlaysWhatItHolds) {
    // What SDL finds only in the samples: an MS ADPCM block naming a
    // predictor the file lacks decodes to nothing (the sound plays nothing,
    // where SDL would refuse it or read past its list); a block alignment
    // smaller than a frame gives the whole frames the data holds, which SDL
    // gives too before going on past them.
    for (const WavBeyondItsHeader& c : wavsBeyondTheirHeaders()) {
        const std::string path = folder + "/" + c.name + ".wav";
        writeText(path, c.bytes);
        std::string sdlSamples;
        const bool sdlTakesIt = sdlLoads(path, sdlSamples);
        // Each case records whether SDL takes it, so a change in SDL's behaviour shows up here
        // rather than in the byte checks.
        EXPECT_EQ(sdlTakesIt, c.sdlTakesIt) << c.name;
        testing::internal::CaptureStdout();
        Sound sound(std::make_shared<URLRequest>(path));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
        ASSERT_NE(sound.nativeHandle(), nullptr) << c.name;
        uint32_t decoded = 0;
        const uint8_t* ours = testEntries().soundSamples(sound.nativeHandle(), 0, &decoded);
        // A negative decodedBytes means the sound decodes to nothing. Then both the decoded
        // samples (0) and the device conversion (1) must be null.
        if (c.decodedBytes < 0) {
            EXPECT_EQ(ours, nullptr) << c.name;
            EXPECT_EQ(testEntries().soundSamples(sound.nativeHandle(), 1, &decoded), nullptr) << c.name;
            continue;
        }
        ASSERT_NE(ours, nullptr) << c.name;
        EXPECT_EQ(decoded, c.decodedBytes) << c.name;
        // SDL may give more bytes than the decoder, so only the decoder's own length is compared,
        // as a prefix of SDL's samples.
        EXPECT_LE(decoded, sdlSamples.size()) << c.name;
        EXPECT_TRUE(std::string(reinterpret_cast<const char*>(ours), decoded) == sdlSamples.substr(0, decoded))
            << c.name;
    }
}

TEST_F(Entries, EveryKindOfSoundDecodesAndConvertsToWhatSDLGives) {
    // At the device's rate, so that the conversion only widens and copies
    // channels: SDL's loader and an SDL conversion of its samples are the
    // reference, sample for sample.
    for (const WavKind& kind : wavKinds()) {
        for (const int channels : {1, 2}) {
            for (const bool noise : {false, true}) {
                const std::string name = std::string(kind.name) + (channels == 1 ? "-mono" : "-stereo") +
                                         (noise ? "-noise" : "-tone");
                const WavBlock block = wavBlock(kind, channels);
                // Kinds with multi-frame blocks get 3 blocks. Single-frame kinds get 3000, so the
                // sound is long enough to be heard.
                const uint32_t blocks = block.frames > 1 ? 3 : 3000;
                const std::string path = folder + "/" + name + ".wav";
                writeText(path, wavHeader(kind, 44100, channels, blocks) + wavData(kind, channels, blocks, noise));
                SDL_AudioSpec spec;
                Uint8* samples = nullptr;
                Uint32 length = 0;
                ASSERT_NE(SDL_LoadWAV(path.c_str(), &spec, &samples, &length), nullptr) << name << SDL_GetError();
                // The expected length is blocks x frames x bytes per sample x channels. For 3000
                // single frames of 16-bit stereo that is 3000 x 1 x 2 x 2 = 12000 bytes.
                ASSERT_EQ(length, blocks * block.frames * SDL_AUDIO_BITSIZE(spec.format) / 8 * channels) << name;
                SDL_AudioCVT cvt;
                // The target is 16-bit stereo at 44100 Hz, which is also the file's rate, so the
                // conversion only widens samples and copies channels.
                ASSERT_GE(SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2, 44100), 0);
                // SDL converts in place, so the buffer must hold length x len_mult bytes. The max
                // with 1 keeps it at least as large as the samples copied into it.
                std::vector<Uint8> converted(static_cast<size_t>(length) * std::max(cvt.len_mult, 1));
                std::copy(samples, samples + length, converted.begin());
                cvt.buf = converted.data();
                cvt.len = static_cast<int>(length);
                ASSERT_EQ(SDL_ConvertAudio(&cvt), 0) << name;
                const std::string sdlSamples(reinterpret_cast<const char*>(samples), length);
                const std::string sdlConverted(reinterpret_cast<const char*>(converted.data()),
                                               static_cast<size_t>(cvt.len_cvt));
                SDL_FreeWAV(samples);
                // Not silence: the encoders wrote what they meant to.
                int loudest = 0;
                // Each 16-bit sample is built low byte first. The loudest absolute value must
                // exceed 4000, so silence written by a broken encoder cannot pass as a match.
                for (size_t i = 0; i + 1 < sdlConverted.size(); i += 2) {
                    const auto sample =
                        static_cast<int16_t>(static_cast<uint8_t>(sdlConverted[i]) | sdlConverted[i + 1] << 8);
                    loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
                }
                EXPECT_GT(loudest, 4000) << name;

                Sound sound(std::make_shared<URLRequest>(path));
                ASSERT_NE(sound.nativeHandle(), nullptr) << name;
                uint32_t size = 0;
                // Our decoded samples (0) must equal SDL's load, and our device conversion (1)
                // must equal SDL's conversion, byte for byte.
                const uint8_t* ours = testEntries().soundSamples(sound.nativeHandle(), 0, &size);
                ASSERT_NE(ours, nullptr) << name;
                EXPECT_TRUE(std::string(reinterpret_cast<const char*>(ours), size) == sdlSamples) << name;
                ours = testEntries().soundSamples(sound.nativeHandle(), 1, &size);
                ASSERT_NE(ours, nullptr) << name;
                EXPECT_TRUE(std::string(reinterpret_cast<const char*>(ours), size) == sdlConverted)
                    << name << ": " << size << " bytes converted, " << sdlConverted.size() << " by SDL";
            }
        }
    }
}

TEST_F(Entries, AFileChangedInPlaceAfterItsLoadChangesNoSoundsLength) {
    // A sound reads only the extents its header gave at the load: cut
    // short, the file's missing bytes read as zeros; grown, it gives no more.
    const WavKind ima{"ima-adpcm", 0x11, 4, false};
    const WavBlock block = wavBlock(ima, 1);
    const std::string path = folder + "/tone.wav", header = wavHeader(ima, 44100, 1, 3);
    writeText(path, header + wavData(ima, 1, 3, false));
    Sound sound(std::make_shared<URLRequest>(path));
    ASSERT_NE(sound.nativeHandle(), nullptr);
    uint32_t length = 0;
    const uint8_t* samples = testEntries().soundSamples(sound.nativeHandle(), 0, &length);
    ASSERT_NE(samples, nullptr);
    const std::string whole(reinterpret_cast<const char*>(samples), length);
    // Three IMA blocks decode to 3 x frames 16-bit mono samples, so the sound is 3 x frames x 2
    // bytes.
    ASSERT_EQ(whole.size(), 3 * block.frames * 2);

    // The file is cut to the header, one whole block and 100 bytes, with the sound still loaded.
    std::filesystem::resize_file(path, header.size() + block.bytes + 100);
    samples = testEntries().soundSamples(sound.nativeHandle(), 0, &length);
    ASSERT_NE(samples, nullptr);
    // The length comes from the header read at load time, so cutting the file does not shorten it.
    // The first block is still intact, so it must decode as before.
    EXPECT_EQ(length, whole.size());
    const size_t firstBlock = block.frames * 2;
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(samples), firstBlock) == whole.substr(0, firstBlock));
    ASSERT_NE(testEntries().soundSamples(sound.nativeHandle(), 1, &length), nullptr);
    EXPECT_EQ(length, 3 * block.frames * 4);  // 44.1 kHz stereo

    // The file is rewritten with 30 blocks under a header that still says 3. The sound must give
    // exactly its original samples.
    writeText(path, header + wavData(ima, 1, 30, false));
    samples = testEntries().soundSamples(sound.nativeHandle(), 0, &length);
    ASSERT_NE(samples, nullptr);
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(samples), length) == whole);
}

TEST_F(Entries, ASoundKeepsItsFileOpenUntilReleasedAndSoundsKeepAtMostHalfTheDescriptors) {
    // Each sound keeps the file it loaded open. With 64 descriptors for the
    // process, sounds keep 32 at the most: pictures, fonts and the display
    // find the others.
    writeWav(folder + "/tone.wav", 10);
    // How many descriptors hold the file, once that is `expected` (a sound
    // released while its samples convert is let go by the sound thread).
    const auto filesOpen = [this](int expected) {
        int count = 0;
        // The scan polls for up to 2 seconds, because a release can finish on the sound thread. It
        // returns the last count seen if that never equals expected.
        for (const auto start = Clock::now(); millisecondsSince(start) < 2000;) {
            count = 0;
            for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
                std::error_code error;
                // An error_code is passed so that a descriptor closing during the scan does not
                // throw. A failed read gives an empty path, which does not match.
                count += std::filesystem::read_symlink(entry.path(), error) == folder + "/tone.wav" ? 1 : 0;
            }
            if (count == expected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return count;
    };
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit few = saved;
    // Only the soft limit is lowered. The saved limits are restored at the end.
    few.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    std::vector<std::unique_ptr<Sound>> sounds;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 40; ++i) {
        sounds.push_back(std::make_unique<Sound>(std::make_shared<URLRequest>(folder + "/tone.wav")));
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    const auto loaded = [](const auto& sound) { return sound->nativeHandle() != nullptr; };
    EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(), loaded), 32);
    // Of 40 loads, 32 succeed. Each of the other 8 prints one loader line.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 8);
    EXPECT_EQ(filesOpen(32), 32);
    // A sound released gives its file back, and its place.
    sounds.erase(sounds.begin());
    EXPECT_EQ(filesOpen(31), 31);
    // Once a sound is released, its place is free again, so a new load succeeds.
    sounds.push_back(std::make_unique<Sound>(std::make_shared<URLRequest>(folder + "/tone.wav")));
    EXPECT_NE(sounds.back()->nativeHandle(), nullptr);
    sounds.clear();
    EXPECT_EQ(filesOpen(0), 0);
    setrlimit(RLIMIT_NOFILE, &saved);
}

TEST_F(Entries, ASoundPlaysOncePlusItsLoopsThenCompletes) {
    writeWav(folder + "/tone.wav", 100);
    testing::internal::CaptureStdout();
    Sound sound(std::make_shared<URLRequest>(folder + "/tone.wav"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const auto start = Clock::now();
    // Two loops means three plays of the 100 ms tone, at half volume.
    auto channel = sound.play(0, 2, std::make_shared<SoundTransform>(0.5));
    ASSERT_TRUE(channel->playing());
    bool completed = false;
    channel->addEventListener(Event::SOUND_COMPLETE, Listener([&](Event&) { completed = true; }));
    // Completion is only noticed when checkComplete is called, so the loop polls every 5 ms with a
    // 3-second limit.
    while (!completed && millisecondsSince(start) < 3000) {
        channel->checkComplete();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(completed);
    // Three times 100 ms, less what the device had buffered.
    EXPECT_GT(millisecondsSince(start), 240);
    channel->stop();
    // A second stop on a channel that has already completed is called on purpose and must return
    // quietly.
    channel->stop();
}

TEST_F(Entries, ALongSoundIsDecodedAndConvertedForTheDeviceWhileTheCallerGoesOn) {
    struct Case {
        const char* what;
        WavKind kind;
        int rate;
        uint32_t blocks;
    };
    // 84 MiB and 124 MiB once converted for the device.
    for (const Case& c : {Case{"8 kHz 8-bit PCM for 500 s", WavKind{"pcm-8", 1, 8, false}, 8000, 4000000},
                          Case{"44.1 kHz IMA ADPCM for 12 minutes, 16 MB of file", WavKind{"ima-adpcm", 0x11, 4, false},
                               44100, 16000}}) {
        writeSparseWav(folder + "/long.wav", c.kind, c.rate, 1, c.blocks);
        // The first case is 4000000 one-frame blocks at 8000 Hz, which gives 500000 ms.
        const double lengthMs = c.blocks * static_cast<double>(wavBlock(c.kind, 1).frames) * 1000.0 / c.rate;
        // The load is a call too: it reads the header, and decodes nothing.
        const auto start = Clock::now();
        // The load is timed as well. It must not wait for the samples to be decoded.
        Sound sound(std::make_shared<URLRequest>(folder + "/long.wav"), nullptr, true);
        ASSERT_NE(sound.nativeHandle(), nullptr) << c.what;
        double longestCall = millisecondsSince(start);
        // Its last 50 ms, once it is ready.
        const auto play = Clock::now();
        // Starting 50 ms before the end means completion can only come once the whole sound has
        // been decoded and converted.
        auto channel = sound.play(lengthMs - 50, 0, nullptr);
        longestCall = std::max(longestCall, millisecondsSince(play));
        ASSERT_TRUE(channel->playing()) << c.what;
        bool completed = false;
        channel->addEventListener(Event::SOUND_COMPLETE, Listener([&](Event&) { completed = true; }));
        while (!completed && millisecondsSince(start) < 60000) {
            const auto call = Clock::now();
            channel->checkComplete();
            longestCall = std::max(longestCall, millisecondsSince(call));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(completed) << c.what;
        // No call waited for the decoding: each took a small part of it.
        EXPECT_LT(longestCall, std::max(100.0, millisecondsSince(start) / 4)) << c.what;
    }
}

TEST_F(Entries, StopReplayAndReleaseWhileASoundIsConvertedLeaveTheOthersPlaying) {
    writeSparseWav(folder + "/long.wav", 8000, 1, 8, 4000000);
    writeWav(folder + "/tone.wav", 100);
    auto tune = std::make_unique<Sound>(std::make_shared<URLRequest>(folder + "/long.wav"), nullptr, true);
    // Two channels play the same long sound while it is still being converted.
    auto first = tune->play(0, 0, nullptr);
    auto second = tune->play(0, 0, nullptr);
    first->stop();
    EXPECT_FALSE(first->playing());
    second->checkComplete();
    // Stopping one channel must leave the other one playing.
    EXPECT_TRUE(second->playing());
    // Releasing the sound ends every channel that is still playing it.
    tune.reset();
    second->checkComplete();
    EXPECT_FALSE(second->playing());
    // The sound thread goes on to the next sound.
    Sound tone(std::make_shared<URLRequest>(folder + "/tone.wav"));
    auto channel = tone.play(0, 0, nullptr);
    const auto start = Clock::now();
    // A short tone has to play to its end within 10 seconds, which shows the sound thread went on
    // past the released sound.
    while (channel->playing() && millisecondsSince(start) < 10000) {
        channel->checkComplete();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(channel->playing());
}

TEST_F(Entries, ManySoundsPlayTogetherUntilStopped) {
    writeWav(folder + "/tune.wav", 1500);
    writeWav(folder + "/jump.wav", 1000);
    Sound tune(std::make_shared<URLRequest>(folder + "/tune.wav"), nullptr, true);
    Sound jump(std::make_shared<URLRequest>(folder + "/jump.wav"));
    std::vector<std::shared_ptr<SoundChannel>> channels;
    // The tune loops 66666666 times, so it is still playing when it is stopped.
    channels.push_back(tune.play(0, 66666666, std::make_shared<SoundTransform>(0.15)));
    // More than the mixer's first 32 channels.
    for (int i = 0; i < 60; ++i) channels.push_back(jump.play(0, 0, nullptr));
    channels.push_back(tune.play(500, 0, nullptr));
    for (const auto& channel : channels) {
        channel->checkComplete();
        // Every channel, the one past the sixtieth jump included, must be playing right after it
        // starts.
        EXPECT_TRUE(channel->playing());
    }
    for (const auto& channel : channels) channel->stop();
    for (const auto& channel : channels) {
        EXPECT_FALSE(channel->playing());
        // checkComplete is still called on each stopped channel after the stop.
        channel->checkComplete();
    }
    // A start beyond the sound's end plays nothing.
    EXPECT_FALSE(jump.play(5000, 0, nullptr)->playing());
}
