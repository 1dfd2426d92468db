// The two programs over the built lime.ndll, as a player starts them: the
// window they open, how they end, and how they fail without the library or
// without a display.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "shell/manifest/ManifestWriter.h"
#include "tests/backend/ChildProgram.h"
#include "tests/backend/TestFiles.h"
#include "tests/backend/XServer.h"
#include "tests/tools/GameAssets.h"

using namespace backendtest;

namespace {

std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// Saves what the screen shows of a window, for a person to look at.
void saveScreenshot(const std::string& title, const std::string& path) {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = grabWindow(title, &width, &height);
    ASSERT_GT(width, 0);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);
}

}  // namespace

TEST(Program, WithoutTheLibraryItSaysNullFunctionPointerAndExits255) {
    // The program alone in a folder: neither there nor beside it is lime.ndll.
    const std::string folder = tempFolder("alone");
    std::filesystem::copy_file(QUOLM_WINDOWED, folder + "/quolm-windowed");
    ChildProgram program(folder + "/quolm-windowed", folder, {{"LD_LIBRARY_PATH", ""}});
    EXPECT_EQ(program.wait(10000), 255);
    EXPECT_EQ(program.output(), "Error : Null Function Pointer\n");
}

TEST(Program, WithoutADisplayItSaysSoAndExits255) {
    ChildProgram program(QUOLM_WINDOWED, folderOf(QUOLM_WINDOWED),
                         {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "x11"},
                          {"SDL_AUDIODRIVER", "dummy"}});
    EXPECT_EQ(program.wait(10000), 255);
    EXPECT_EQ(program.output().rfind("Error : Could not open the window: ", 0), 0u) << program.output();
}

TEST(Program, TheWindowedProgramOpensItsWindowAndEndsCleanlyWhenClosed) {
    ASSERT_TRUE(startXServer());
    ChildProgram program(QUOLM_WINDOWED, folderOf(QUOLM_WINDOWED), {{"SDL_AUDIODRIVER", "dummy"}});
    const XWindowInfo window = findWindow("Quolm", 10000);
    ASSERT_TRUE(window.found);
    EXPECT_EQ(window.width, 810);
    EXPECT_EQ(window.height, 520);
    EXPECT_TRUE(window.borderless);
    EXPECT_TRUE(window.resizable);
    SDL_Delay(500);
    saveScreenshot("Quolm", "quolm-windowed.png");
    // Its close button: the loop ends and the program returns.
    EXPECT_TRUE(closeWindow("Quolm"));
    EXPECT_EQ(program.wait(10000), 0);
}

TEST(Program, FromAnotherFolderTheLibraryIsFoundBesideTheProgram) {
    ASSERT_TRUE(startXServer());
    const std::string folder = tempFolder("elsewhere");
    ChildProgram program(QUOLM_WINDOWED, folder, {{"SDL_AUDIODRIVER", "dummy"}, {"PLATFORM_LOAD_DEBUG", "1"}});
    ASSERT_TRUE(findWindow("Quolm", 10000).found);
    EXPECT_TRUE(closeWindow("Quolm"));
    EXPECT_EQ(program.wait(10000), 0);
    // Not in the working folder: found through the program's run path.
    EXPECT_NE(program.output().find("Try ./lime.ndll\n - failed"), std::string::npos) << program.output();
    EXPECT_NE(program.output().find("Loaded : lime.ndll\n"), std::string::npos) << program.output();
}

TEST(Program, ItsAssetsSayWhatTheySayInTheOrderTheGameAsksForThem) {
    // Pictures and sounds load from their headers and decode later, some on
    // other threads: the lines a start prints, and their order, must stay
    // those of loads that read every file whole, one after the other.
    ASSERT_TRUE(startXServer());
    const std::string folder = tempFolder("lines");
    // lime.ndll beside the manifest: the working folder stays here.
    std::filesystem::create_symlink(LIME_LIBRARY_BASE ".ndll", folder + "/lime.ndll");
    writePicture(folder + "/tiny.png", 4, 4, std::vector<uint32_t>(16, 0x80FF8000));
    writePicture(folder + "/tiny.jpg", 4, 4, std::vector<uint32_t>(16, 0xFF2040C0), true);
    const auto variants = wavVariants();
    for (const auto& [name, bytes] : variants) writeText(folder + "/" + name + ".wav", bytes);
    std::vector<quolm::ManifestEntry> manifest;
    std::string expected;
    size_t nextVariant = 0;
    for (const quolm::tooltest::GameAsset& asset : quolm::tooltest::gameAssets()) {
        const bool picture = asset.use == quolm::tooltest::Use::PICTURE;
        // Two ids the manifest does not know: the registry says so.
        if (asset.id == "img/tr.png" || asset.id == "audio/jump07.wav") {
            expected += std::string("Assets:") + (picture ? "146" : "499") +
                        ": [platform.Assets] There is no " + (picture ? "BitmapData" : "Sound") +
                        " asset with an ID of \"" + asset.id + "\"\n";
            continue;
        }
        if (picture) {
            // A missing picture says nothing.
            const std::string path = asset.id == "img/menu.png" ? "none.png"
                                     : asset.id.ends_with(".jpg")   ? "tiny.jpg"
                                                                    : "tiny.png";
            manifest.push_back({asset.id, path, "IMAGE"});
            continue;
        }
        std::string path = asset.id == "audio/levela.wav" ? "none.wav"
                                                          : variants[nextVariant++ % variants.size()].first + ".wav";
        manifest.push_back({asset.id, path, asset.use == quolm::tooltest::Use::TUNE ? "MUSIC" : "SOUND"});
        SDL_AudioSpec spec;
        Uint8* samples = nullptr;
        Uint32 length = 0;
        if (SDL_LoadWAV((folder + "/" + path).c_str(), &spec, &samples, &length) != nullptr) {
            SDL_FreeWAV(samples);
        } else {
            expected += "Sound:100: Error: Could not load \"" + path + "\"\n";
        }
    }
    writeText(folder + "/manifest", quolm::writeManifest(manifest));
    // Lines of both kinds are due.
    ASSERT_NE(expected.find("Assets:146"), std::string::npos);
    ASSERT_NE(expected.find("Sound:100"), std::string::npos);
    ChildProgram program(QUOLM_WINDOWED, folder, {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(findWindow("Quolm", 10000).found);
    // Long enough for the decoding left for later, and the sound device.
    SDL_Delay(1500);
    EXPECT_TRUE(closeWindow("Quolm"));
    EXPECT_EQ(program.wait(10000), 0);
    EXPECT_EQ(program.output(), expected);
}

TEST(Program, TheFullScreenProgramFillsTheScreen) {
    ASSERT_TRUE(startXServer());
    ChildProgram program(QUOLM_FULLSCREEN, folderOf(QUOLM_FULLSCREEN), {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(findWindow("Quolm", 10000).found);
    // The window maps at its requested size and goes full screen right after.
    SDL_Delay(500);
    const XWindowInfo window = findWindow("Quolm", 1000);
    ASSERT_TRUE(window.found);
    EXPECT_EQ(window.width, kScreenWidth);
    EXPECT_EQ(window.height, kScreenHeight);
    // SIGTERM is the system's quit: the loop ends and the program returns.
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(10000), 0);
}
