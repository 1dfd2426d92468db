// lime.ndll given files that are not what they seem: a pipe, a device or a
// folder in place of an asset; pictures whose header claims more pixels than
// a texture holds; a WAV whose header claims far more sound than the file.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "tests/backend/LimeLibrary.h"
#include "tests/backend/TestFiles.h"

using namespace platform;
using namespace backendtest;

namespace {

const bool dummyAudio = [] { return setenv("SDL_AUDIODRIVER", "dummy", 1) == 0; }();

class HostileFiles : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dummyAudio);
        ASSERT_TRUE(loadLime());
        folder = tempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    std::string folder;
};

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

}  // namespace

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
