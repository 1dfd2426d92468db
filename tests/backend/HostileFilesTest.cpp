// lime.ndll given files that are not what they seem: a pipe, a device or a
// folder in place of an asset; pictures whose header claims more pixels than
// a texture holds, or that are empty, cut short or spoilt; a WAV whose
// header claims far more sound than the file; sounds too long to hold in
// the sound device's format, of every kind, judged by their headers.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/media/BitmapData.h"
#include "platform/media/Sound.h"
#include "platform/utils/ByteArray.h"
#include "tests/backend/ChildProgram.h"
#include "tests/backend/EntriesFixture.h"
#include "tests/backend/LimeLibrary.h"
#include "tests/backend/WavKinds.h"

using namespace platform;
using namespace backendtest;

namespace {

class HostileFiles : public EntriesFixture {};

// The three ways lime.ndll reads a file; true when it gave something.
struct Loader {
    const char* name;
    std::function<bool(const std::string&)> load;
};

const Loader kLoaders[] = {
    {"bytes", [](const std::string& path) { return ByteArray::readFile(path) != nullptr; }},
    {"picture", [](const std::string& path) { return BitmapData::load(path, 0)->hasImage(); }},
    {"sound",
     [](const std::string& path) {
         testing::internal::CaptureStdout();
         Sound sound(std::make_shared<URLRequest>(path));
         testing::internal::GetCapturedStdout();
         return sound.nativeHandle() != nullptr;
     }},
};

// Whether anything opened the FIFO for reading while `load` ran. A reader
// waiting in its open is let go at once (a writer opens and closes the
// FIFO), so a loader that opens it shows as a failure, not as a hang.
bool openedForReading(const std::string& fifo, const std::function<void()>& load) {
    std::atomic<bool> done{false}, opened{false};
    std::thread watcher([&] {
        while (!done) {
            const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                opened = true;
                close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    load();
    done = true;
    watcher.join();
    return opened;
}

// A JPEG whose frame header claims `width` x `height`.
std::string jpegClaiming(const std::string& folder, int width, int height) {
    const std::string small = folder + "/small.jpg";
    writePicture(small, 8, 8, std::vector<uint32_t>(64, 0xFF808080), true);
    auto bytes = ByteArray::readFile(small)->bytes();
    for (size_t at = 2; at + 9 < bytes.size(); ++at) {
        if (bytes[at] == 0xFF && bytes[at + 1] == 0xC0) {
            bytes[at + 5] = static_cast<unsigned char>(height >> 8);
            bytes[at + 6] = static_cast<unsigned char>(height & 0xFF);
            bytes[at + 7] = static_cast<unsigned char>(width >> 8);
            bytes[at + 8] = static_cast<unsigned char>(width & 0xFF);
            break;
        }
    }
    return std::string(bytes.begin(), bytes.end());
}

// A mono 16-bit WAV of `bytes` bytes of sound whose data chunk claims `claimed`.
std::string wavClaiming(uint32_t claimed, uint32_t bytes) {
    std::string out = "RIFF";
    const auto put = [&out](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(36 + bytes, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(22050, 4);
    put(44100, 4);
    put(2, 2);
    put(16, 2);
    out += "data";
    put(claimed, 4);
    out += std::string(bytes, '\0');
    return out;
}

// A file's bytes, less its last `cut` bytes.
std::string bytesOf(const std::string& path, size_t cut = 0) {
    const auto bytes = ByteArray::readFile(path);
    if (!bytes || bytes->bytes().size() < cut) return "";
    return std::string(bytes->bytes().begin(), bytes->bytes().end() - static_cast<std::ptrdiff_t>(cut));
}

// The JPEG with its frame header's sample precision changed.
std::string jpegOfPrecision(const std::string& jpeg, int bits) {
    std::string out = jpeg;
    const size_t frame = out.find("\xFF\xC0");
    if (frame != std::string::npos) out[frame + 4] = static_cast<char>(bits);
    return out;
}

size_t linesIn(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

TEST_F(HostileFiles, APictureThatCannotBeShownIsNamedInOneLineWhenThatIsFound) {
    std::vector<uint32_t> gradient(64 * 64);
    for (size_t i = 0; i < gradient.size(); ++i) gradient[i] = 0xFF000000 | static_cast<uint32_t>(i * 2654435761u >> 8);
    writePicture(folder + "/good.png", 64, 64, gradient);
    writePicture(folder + "/good.jpg", 64, 64, gradient, true);
    const std::string png = bytesOf(folder + "/good.png"), jpeg = bytesOf(folder + "/good.jpg");
    ASSERT_GT(png.size(), 200u);
    ASSERT_GT(jpeg.size(), 200u);
    // The compressed pixels spoilt; the chunks around them kept.
    std::string spoilt = png;
    const size_t data = spoilt.find("IDAT") + 4;
    ASSERT_GT(data, 4u);
    for (size_t i = data; i + 12 < spoilt.size(); i += 3) spoilt[i] = static_cast<char>(spoilt[i] ^ 0x5A);
    struct Case {
        std::string name;
        std::function<void(const std::string&)> write;
        std::string reason;  // the whole reason, or how a library's begins
        bool atLoad;         // found at the load, else at the first decoding
    };
    const auto bytes = [](const std::string& content) {
        return [content](const std::string& path) { writeText(path, content); };
    };
    const Case cases[] = {
        {"empty.png", bytes(""), "empty file", true},
        {"cut.png", bytes(png.substr(0, png.size() / 2)), "cut short: no PNG end chunk", true},
        {"cut.jpg", bytes(jpeg.substr(0, jpeg.size() / 2)), "cut short: no JPEG end marker", true},
        {"text.png", bytes("not a picture at all"), "not a PNG or JPEG picture", true},
        {"header-only.png", bytes(png.substr(0, 12) + "IEND"), "broken PNG header", true},
        {"scan-first.jpg", bytes("\xFF\xD8\xFF\xDA\x00\x02\xFF\xD9"), "broken JPEG header", true},
        {"huge.png", [](const std::string& p) { writeBlankPng(p, 20000, 20000, 1); },
         "too large: 20000 x 20000 pixels, more than 16384 a side", true},
        {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "not a regular file", true},
        {"missing.png", [](const std::string&) {}, "No such file or directory", true},
        // Whole files whose pixel data is not what the header promised.
        {"spoilt.png", bytes(spoilt), "cannot decode the PNG: ", false},
        {"rows-missing.png", [](const std::string& p) { writeBlankPng(p, 64, 64, 10); }, "cannot decode the PNG: ",
         false},
        {"twelve-bit.jpg", bytes(jpegOfPrecision(jpeg, 12)), "cannot decode the JPEG: ", false},
    };
    for (const Case& c : cases) {
        const std::string path = folder + "/" + c.name;
        c.write(path);
        const std::string line = "lime: " + path + ": " + c.reason;
        testing::internal::CaptureStderr();
        const auto picture = BitmapData::load(path, 0);
        const std::string atLoad = testing::internal::GetCapturedStderr();
        EXPECT_EQ(picture->hasImage(), !c.atLoad) << c.name;
        int width = 0, height = 0;
        testing::internal::CaptureStderr();
        const bool decoded = testEntries().decode(picture->nativeHandle(), &width, &height) != nullptr;
        // Once found, never again.
        testEntries().decode(picture->nativeHandle(), &width, &height);
        const std::string atDecode = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(decoded) << c.name;
        if (c.atLoad) {
            EXPECT_EQ(atLoad, line + "\n") << c.name;
            EXPECT_EQ(atDecode, "") << c.name;
        } else {
            EXPECT_EQ(atLoad, "") << c.name;
            EXPECT_EQ(atDecode.rfind(line, 0), 0u) << c.name << ": " << atDecode;
            EXPECT_GT(atDecode.size(), line.size() + 1) << c.name << ": the library's reason";
            EXPECT_EQ(linesIn(atDecode), 1u) << c.name << ": " << atDecode;
        }
    }
    // The good ones say nothing, then or later.
    for (const std::string name : {"good.png", "good.jpg"}) {
        testing::internal::CaptureStderr();
        const auto picture = BitmapData::load(folder + "/" + name, 0);
        int width = 0, height = 0;
        EXPECT_NE(testEntries().decode(picture->nativeHandle(), &width, &height), nullptr) << name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
    }
}

TEST_F(HostileFiles, AJpegCutShortOrCorruptShowsWhatDecodedAndIsNamedInOneLine) {
    std::vector<uint32_t> noise(64 * 64);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = 0xFF000000 | static_cast<uint32_t>(i * 2654435761u >> 8);
    writePicture(folder + "/good.jpg", 64, 64, noise, true);
    const std::string jpeg = bytesOf(folder + "/good.jpg");
    // The compressed pixels lie between the scan's header and the end marker.
    const size_t scan = jpeg.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    const size_t data = scan + 2 + ((static_cast<unsigned char>(jpeg[scan + 2]) << 8) | static_cast<unsigned char>(jpeg[scan + 3]));
    const size_t end = jpeg.size() - 2;
    ASSERT_EQ(jpeg.substr(end), "\xFF\xD9");
    ASSERT_GT(end - data, 2000u);
    const size_t middle = data + (end - data) / 2;
    // Sixteen 1-bits in a row are no Huffman code.
    std::string badCodes = jpeg;
    for (size_t i = middle; i < middle + 16; i += 2) badCodes.replace(i, 2, std::string("\xFF\x00", 2));
    struct Case {
        std::string name, bytes;
    };
    const Case cases[] = {
        {"cut-then-end.jpg", jpeg.substr(0, middle) + "\xFF\xD9"},
        {"bad-codes.jpg", badCodes},
        {"junk-before-end.jpg", jpeg.substr(0, end) + std::string(64, 'j') + jpeg.substr(end)},
    };
    int width = 0, height = 0;
    const auto good = BitmapData::load(folder + "/good.jpg", 0);
    const uint32_t* whole = testEntries().decode(good->nativeHandle(), &width, &height);
    ASSERT_NE(whole, nullptr);
    for (const Case& c : cases) {
        const std::string path = folder + "/" + c.name;
        writeText(path, c.bytes);
        testing::internal::CaptureStderr();
        const auto picture = BitmapData::load(path, 0);
        const std::string atLoad = testing::internal::GetCapturedStderr();
        EXPECT_EQ(atLoad, "") << c.name;
        EXPECT_TRUE(picture->hasImage()) << c.name;
        testing::internal::CaptureStderr();
        const uint32_t* decoded = testEntries().decode(picture->nativeHandle(), &width, &height);
        testEntries().decode(picture->nativeHandle(), &width, &height);
        const std::string atDecode = testing::internal::GetCapturedStderr();
        const std::string line = "lime: " + path + ": cut short or corrupt: ";
        EXPECT_EQ(atDecode.rfind(line, 0), 0u) << c.name << ": " << atDecode;
        EXPECT_GT(atDecode.size(), line.size() + 1) << c.name << ": libjpeg's words";
        EXPECT_EQ(linesIn(atDecode), 1u) << c.name << ": " << atDecode;
        // Shown as far as it decoded: the top rows are the whole file's.
        ASSERT_NE(decoded, nullptr) << c.name;
        EXPECT_EQ(width, 64);
        EXPECT_EQ(height, 64);
        EXPECT_TRUE(std::equal(decoded, decoded + 8 * 64, whole)) << c.name;
    }
    // A header libjpeg only wonders at (a JFIF version of the future) spoils
    // no pixel: nothing is said.
    std::string future = jpeg;
    const size_t jfif = future.find(std::string("JFIF\0", 5));
    ASSERT_NE(jfif, std::string::npos);
    future[jfif + 5] = 2;
    writeText(folder + "/future.jpg", future);
    testing::internal::CaptureStderr();
    const auto picture = BitmapData::load(folder + "/future.jpg", 0);
    const uint32_t* decoded = testEntries().decode(picture->nativeHandle(), &width, &height);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(std::equal(decoded, decoded + 64 * 64, whole));
}

TEST_F(HostileFiles, OnlyRegularFilesAreOpenedForReading) {
    writePicture(folder + "/real.png", 3, 2, std::vector<uint32_t>(6, 0xFF336699));
    writeWav(folder + "/real.wav", 50);
    const std::string fifo = folder + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const Loader& loader : kLoaders) {
        bool gave = true;
        EXPECT_FALSE(openedForReading(fifo, [&] { gave = loader.load(fifo); })) << loader.name;
        EXPECT_FALSE(gave) << loader.name;
        EXPECT_FALSE(loader.load(folder)) << loader.name << " of a folder";
        EXPECT_FALSE(loader.load("/dev/zero")) << loader.name << " of a device";
        // A link to a regular file is that file.
        const std::string real = folder + (loader.name == std::string("sound") ? "/real.wav" : "/real.png");
        const std::string link = folder + "/link-to-" + loader.name;
        std::filesystem::create_symlink(real, link);
        EXPECT_TRUE(loader.load(link)) << loader.name << " through a link";
    }
}

TEST_F(HostileFiles, PicturesBeyondTheTextureLimitsAreRefusedFromTheirHeader) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> write;
        int width, height;  // 0 x 0: refused
    };
    const Case cases[] = {
        {"16384x1.png", [](const std::string& p) { writeBlankPng(p, 16384, 1, 1); }, 16384, 1},
        {"1x16384.jpg",
         [](const std::string& p) { writePicture(p, 1, 16384, std::vector<uint32_t>(16384, 0xFF000000), true); },
         1, 16384},
        {"16385x1.png", [](const std::string& p) { writeBlankPng(p, 16385, 1, 1); }, 0, 0},
        {"1x16385.jpg",
         [](const std::string& p) { writePicture(p, 1, 16385, std::vector<uint32_t>(16385, 0xFF000000), true); },
         0, 0},
        // More pixels than 64 Mi, each side within a texture's.
        {"8193x8193.png", [](const std::string& p) { writeBlankPng(p, 8193, 8193, 8193); }, 0, 0},
        {"20000x20000.png", [](const std::string& p) { writeBlankPng(p, 20000, 20000, 20000); }, 0, 0},
        {"claims40000x40000.jpg",
         [this](const std::string& p) { writeText(p, jpegClaiming(folder, 40000, 40000)); }, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string path = folder + "/" + c.name;
        c.write(path);
        const auto picture = BitmapData::load(path, 0);
        ASSERT_TRUE(picture) << c.name;
        EXPECT_EQ(picture->hasImage(), c.width > 0) << c.name;
        EXPECT_EQ(picture->width(), c.width) << c.name;
        EXPECT_EQ(picture->height(), c.height) << c.name;
    }
}

TEST_F(HostileFiles, AHeaderThatClaimsGigabytesCostsNoGigabytes) {
    writeBlankPng(folder + "/claims40000x40000.png", 40000, 40000, 9);
    writeText(folder + "/claims40000x40000.jpg", jpegClaiming(folder, 40000, 40000));
    writeText(folder + "/claims4GiB.wav", wavClaiming(0xFFFFFF00u, 1000));
    struct Case {
        const char* kind;
        const char* file;
        const char* audio;  // SDL_AUDIODRIVER: a device, or none that opens
        const char* result;
    };
    for (const Case& c : {Case{"picture", "claims40000x40000.png", "dummy", "refused"},
                          Case{"picture", "claims40000x40000.jpg", "dummy", "refused"},
                          // What the file holds still plays.
                          Case{"sound", "claims4GiB.wav", "dummy", "loaded"},
                          Case{"sound", "claims4GiB.wav", "no-such-driver", "loaded"}}) {
        ChildProgram probe(LIME_LOAD_PEAK, folder, {{"SDL_AUDIODRIVER", c.audio}}, {c.kind, c.file});
        ASSERT_EQ(probe.wait(60000), 0) << c.file << "\n" << probe.errors();
        const std::string result = probe.output().substr(0, probe.output().find(' '));
        const long mebibytes = std::stol(probe.output().substr(result.size()));
        EXPECT_EQ(result, c.result) << c.file << " " << c.audio;
        EXPECT_LT(mebibytes, 512) << c.file << " " << c.audio;
    }
}

TEST_F(HostileFiles, APngCostsItsPixelsWhateverItsOtherChunksClaim) {
    // A hundred bytes whose one chunk beside the pixels claims 973 MB: text
    // of each kind, a profile, EXIF data, a suggested palette, a chunk of
    // nobody's.
    for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP", "eXIf", "sPLT", "quLm"}) {
        const std::string name = std::string("claims973MB-") + type + ".png";
        writeBlankPng(folder + "/" + name, 4, 4, 4, type, 973000000);
        ChildProgram probe(LIME_LOAD_PEAK, folder, {{"SDL_AUDIODRIVER", "dummy"}}, {"decoded", name.c_str()});
        ASSERT_EQ(probe.wait(60000), 0) << name << "\n" << probe.errors();
        const std::string result = probe.output().substr(0, probe.output().find(' '));
        EXPECT_EQ(result, "refused") << name;
        EXPECT_LT(std::stol(probe.output().substr(result.size())), 64) << name;
        EXPECT_EQ(probe.errors().rfind("lime: " + name + ": cannot decode the PNG: ", 0), 0u) << probe.errors();
    }
}

TEST_F(HostileFiles, ASoundTooLongForTheDeviceIsRefusedAsUnloadable) {
    // The device plays 44.1 kHz 16-bit stereo, and one sound may take at
    // most 128 MiB (33,554,432 frames) in that form, however small its file.
    struct Case {
        const char* name;
        int rate, channels, bits;
        uint64_t frames;
        bool loads;
    };
    const Case cases[] = {
        {"device-format-at-the-most.wav", 44100, 2, 16, 33554432, true},
        {"device-format-a-frame-over.wav", 44100, 2, 16, 33554433, false},
        // SDL's conversion gives the whole frames the rates make: 44100/48000 of 36,521,831 is 33,554,432.23.
        {"48kHz-at-the-most.wav", 48000, 2, 16, 36521831, true},
        {"48kHz-a-frame-over.wav", 48000, 2, 16, 36521832, false},
        // 8 kHz 8-bit mono grows 22-fold: 5.8 MiB of file at the most.
        {"8kHz-8bit-at-the-most.wav", 8000, 1, 8, 6086971, true},
        {"8kHz-8bit-a-frame-over.wav", 8000, 1, 8, 6086972, false},
        {"8kHz-8bit-200MB.wav", 8000, 1, 8, 200000000, false},
    };
    for (const Case& c : cases) {
        const std::string path = folder + "/" + c.name;
        writeSparseWav(path, c.rate, c.channels, c.bits, c.frames);
        testing::internal::CaptureStdout();
        const bool loaded = Sound(std::make_shared<URLRequest>(path)).nativeHandle() != nullptr;
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  c.loads ? "" : "Sound:100: Error: Could not load \"" + path + "\"\n")
            << c.name;
        EXPECT_EQ(loaded, c.loads) << c.name;
        std::filesystem::remove(path);
    }
}

TEST_F(HostileFiles, AFileLargerThanAByteArrayIsRefusedBeforeItIsRead) {
    // 3 GiB that take no room on disk, and a large file a byte array holds.
    writeText(folder + "/huge", "ah");
    std::filesystem::resize_file(folder + "/huge", std::uintmax_t{3} << 30);
    writeText(folder + "/large", std::string(std::size_t{40} << 20, 'x'));
    struct Case {
        const char* file;
        const char* result;
        long mostMebibytes;  // the address space the read may take
    };
    for (const Case& c : {Case{"huge", "refused", 64}, Case{"large", "loaded", 64 + 40}}) {
        ChildProgram probe(LIME_LOAD_PEAK, folder, {}, {"bytes", c.file});
        ASSERT_EQ(probe.wait(60000), 0) << c.file << "\n" << probe.errors();
        const std::string result = probe.output().substr(0, probe.output().find(' '));
        EXPECT_EQ(result, c.result) << c.file;
        EXPECT_LT(std::stol(probe.output().substr(result.size())), c.mostMebibytes) << c.file;
    }
    // A file whose size says nothing is read to its end.
    const auto status = ByteArray::readFile("/proc/self/status");
    ASSERT_TRUE(status);
    const std::string text(status->bytes().begin(), status->bytes().end());
    EXPECT_NE(text.find("\nVmPeak:"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(HostileFiles, EveryKindOfSoundIsHeldToTheCapByItsHeaderAlone) {
    // At 44.1 kHz a sound may hold 33,554,432 frames (128 MiB in the
    // device's format). Whatever the kind, the load reads the header alone:
    // a long or refused sound costs the caller no more time or memory than
    // a short one, where decoding a 500 MB file whole would take seconds
    // and gigabytes.
    constexpr uint64_t kMostFrames = 33554432;
    struct Case {
        const char* what;
        uint64_t blocks;
        bool loads;
    };
    for (const WavKind& kind : wavKinds()) {
        const WavBlock block = wavBlock(kind, 1);
        const uint64_t most = kMostFrames / block.frames;
        for (const Case& c : {Case{"at-the-most", most, true}, Case{"a-block-over", most + 1, false},
                              Case{"500MB", 500000000 / block.bytes, false}}) {
            const std::string name = std::string(kind.name) + "-" + c.what + ".wav";
            const std::string path = folder + "/" + name;
            writeSparseWav(path, kind, 44100, 1, c.blocks);
            testing::internal::CaptureStdout();
            const auto start = std::chrono::steady_clock::now();
            const bool loaded = Sound(std::make_shared<URLRequest>(path)).nativeHandle() != nullptr;
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            EXPECT_EQ(testing::internal::GetCapturedStdout(),
                      c.loads ? "" : "Sound:100: Error: Could not load \"" + path + "\"\n")
                << name;
            EXPECT_EQ(loaded, c.loads) << name;
            EXPECT_LT(took.count(), 250) << name;
            // The load alone, with no device to convert for; in one malloc
            // arena, or the sound thread's first allocation may reserve
            // 128 MiB of address space for an arena of its own.
            ChildProgram probe(LIME_LOAD_PEAK, folder,
                               {{"SDL_AUDIODRIVER", "no-such-driver"}, {"MALLOC_ARENA_MAX", "1"}}, {"sound", name});
            ASSERT_EQ(probe.wait(60000), 0) << name << "\n" << probe.errors();
            EXPECT_EQ(probe.output().substr(0, probe.output().find(' ')), c.loads ? "loaded" : "refused") << name;
            EXPECT_LT(std::stol(probe.output().substr(probe.output().find(' '))), 64) << name;
            std::filesystem::remove(path);
        }
    }
}
