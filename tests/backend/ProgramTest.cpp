// The two programs over the built lime.ndll, as a player starts them: the
// window they open, how they end, and how they fail without the library or
// without a display.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <thread>

#include "shell/manifest/ManifestWriter.h"
#include "tests/backend/ChildProgram.h"
#include "tests/backend/SilentDisplay.h"
#include "tests/backend/TestFiles.h"
#include "tests/backend/XServer.h"
#include "tests/tools/GameAssets.h"

using namespace backendtest;

namespace {

std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// A display name with no X server behind it.
std::string unusedDisplay() {
    for (int number = 97;; ++number) {
        const std::string n = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + n) && !std::filesystem::exists("/tmp/.X" + n + "-lock")) {
            return ":" + n;
        }
    }
}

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

// The test's X server stopped for as long as the object lives.
class FrozenXServer {
public:
    FrozenXServer() : frozen_(freezeXServer(true)) {}
    ~FrozenXServer() {
        if (frozen_) freezeXServer(false);
    }
    FrozenXServer(const FrozenXServer&) = delete;
    FrozenXServer& operator=(const FrozenXServer&) = delete;
    bool frozen() const { return frozen_; }

private:
    bool frozen_;
};

}  // namespace

TEST(Program, WithoutTheLibraryItSaysNullFunctionPointerAndExits255) {
    // The program alone in a folder: neither there nor beside it is lime.ndll.
    const std::string folder = tempFolder("alone");
    std::filesystem::copy_file(QUOLM_WINDOWED, folder + "/quolm-windowed");
    ChildProgram program(folder + "/quolm-windowed", folder, {{"LD_LIBRARY_PATH", ""}});
    EXPECT_EQ(program.wait(10000), 255);
    EXPECT_EQ(program.output(), "Error : Null Function Pointer\n");
}

TEST(Program, EachProgramHandsItsOwnWindowFlagsToTheBackEnd) {
    // A stand-in lime.ndll in the working folder is found before the real
    // one beside the program; it prints the request and opens no window.
    const std::string expected = "package \"Strandik\" \"Quolm\" \"org.strandik.quolm\" \"1.0.0\"\n";
    for (const auto& [program, flags] : {std::pair{QUOLM_WINDOWED, 14}, std::pair{QUOLM_FULLSCREEN, 15}}) {
        ChildProgram child(program, LIME_PROBE_DIR, {});
        EXPECT_EQ(child.wait(10000), 255) << program;
        EXPECT_EQ(child.output(), expected + "window 810x520 flags " + std::to_string(flags) +
                                      " \"Quolm\"\nError : the probe opens no window\n")
            << program;
    }
}

TEST(Program, WithoutADisplayItSaysSoAndExits255) {
    // As a player would start it: no video driver named, none for sound. No
    // display at all, or one that names no server.
    const std::string none = unusedDisplay();
    struct Case {
        std::string display;
        std::string line;
    };
    for (const auto& [program, name] : {std::pair{QUOLM_WINDOWED, "windowed"}, std::pair{QUOLM_FULLSCREEN, "fullscreen"}}) {
        for (const Case& c : {Case{"", "Error : Could not open the window: no display (DISPLAY is not set)\n"},
                              Case{none, "Error : Could not open the window: no display at \"" + none + "\"\n"}}) {
            ChildProgram child(program, folderOf(program),
                               {{"DISPLAY", c.display}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", ""},
                                {"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", ""}});
            EXPECT_EQ(child.wait(10000), 255) << name << " " << c.display;
            EXPECT_EQ(child.output(), c.line) << name;
            EXPECT_EQ(child.errors(), "") << name;
        }
    }
}

TEST(Program, ADisplayThatNeverAnswersIsGivenUpAndSaidSo) {
    // It takes the connection and says nothing, as a stopped server does.
    SilentDisplay silent;
    ASSERT_FALSE(silent.name().empty());
    ChildProgram child(QUOLM_WINDOWED, folderOf(QUOLM_WINDOWED),
                       {{"DISPLAY", silent.name()}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", ""},
                        {"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", "dummy"}});
    EXPECT_EQ(child.wait(10000), 255);
    EXPECT_EQ(child.output(), "Error : Could not open the window: the display \"" + silent.name() + "\" does not answer\n");
    EXPECT_EQ(child.errors(), "");
}

TEST(Program, ATerminationSignalEndsItWithinTwoSecondsWhateverItWaitsFor) {
    ASSERT_TRUE(startXServer());
    enum class Server { ANSWERS, STOPPED, SILENT };
    struct Case {
        const char* what;
        Server server;
        int signal;
    };
    // A loop that hears the signal closes as a quit does, with status 0; one
    // held by the display ends by the signal.
    for (const Case& c : {Case{"SIGTERM, server answers", Server::ANSWERS, SIGTERM},
                          Case{"SIGINT, server answers", Server::ANSWERS, SIGINT},
                          Case{"SIGTERM, server stopped in play", Server::STOPPED, SIGTERM},
                          Case{"SIGINT, server stopped in play", Server::STOPPED, SIGINT},
                          Case{"SIGTERM, display never answers", Server::SILENT, SIGTERM},
                          Case{"SIGINT, display never answers", Server::SILENT, SIGINT}}) {
        SilentDisplay silent;
        std::vector<std::pair<std::string, std::string>> environment = {{"SDL_AUDIODRIVER", "dummy"}};
        if (c.server == Server::SILENT) environment.emplace_back("DISPLAY", silent.name());
        ChildProgram program(QUOLM_WINDOWED, folderOf(QUOLM_WINDOWED), environment);
        if (c.server == Server::SILENT) {
            ASSERT_TRUE(silent.waitForConnection(10000)) << c.what;
        } else {
            ASSERT_TRUE(findWindow("Quolm", 10000).found) << c.what;
        }
        int status = 0;
        if (c.server == Server::STOPPED) {
            FrozenXServer frozen;
            ASSERT_TRUE(frozen.frozen());
            // A few frames later every image the loop draws into waits for the server.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            program.signal(c.signal);
            status = program.wait(2000);
        } else {
            program.signal(c.signal);
            status = program.wait(2000);
        }
        if (c.server == Server::ANSWERS) {
            EXPECT_EQ(status, 0) << c.what;
        } else {
            EXPECT_EQ(status, -2) << c.what;
            EXPECT_EQ(program.endingSignal(), c.signal) << c.what;
        }
    }
}

TEST(Program, ARunWritesNothingOnStandardError) {
    ASSERT_TRUE(startXServer());
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> environment;
    };
    // The sound libraries' notes on a machine without a sound card, made
    // sure of by naming a card that no machine has.
    for (const Case& c : {Case{"as started by a player", {}},
                          Case{"ALSA without its card", {{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CARD", "QuolmNoSuchCard"}}}}) {
        ChildProgram program(QUOLM_WINDOWED, folderOf(QUOLM_WINDOWED), c.environment);
        ASSERT_TRUE(findWindow("Quolm", 10000).found) << c.what;
        EXPECT_TRUE(closeWindow("Quolm"));
        EXPECT_EQ(program.wait(10000), 0) << c.what;
        EXPECT_EQ(program.output(), "") << c.what;
        EXPECT_EQ(program.errors(), "") << c.what;
    }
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
    // Under a window manager the window would map at its requested size and go full screen right after.
    SDL_Delay(500);
    const XWindowInfo window = findWindow("Quolm", 1000);
    ASSERT_TRUE(window.found);
    EXPECT_EQ(window.width, kScreenWidth);
    EXPECT_EQ(window.height, kScreenHeight);
    // SIGTERM is the system's quit: the loop ends and the program returns.
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(10000), 0);
}
