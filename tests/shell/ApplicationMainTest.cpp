// Program entry and start-up: the package settings and window request of
// both programs, the order of the start-up steps, the lookup of the game's
// entry, the working-directory fix-up, and how failures end the process.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "game/Main.h"
#include "platform/Error.h"
#include "platform/assets/Assets.h"
#include "platform/display/LoaderInfo.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/native/Native.h"
#include "platform/system/Lib.h"
#include "platform/system/Runtime.h"
#include "shell/ApplicationMain.h"
#include "shell/DefaultAssetLibrary.h"
#include "shell/DocumentClass.h"
#include "shell/WorkingDirectory.h"
#include "shell/manifest/ManifestWriter.h"
#include "tests/shell/ShellTestSupport.h"

using namespace quolm;
using namespace platform;
namespace fs = std::filesystem;

// The programs' flags are built into each one's entry; this test program is
// built with the windowed program's. The built programs themselves are
// checked from the outside by the back end's program tests.
constexpr int kTestProgramFlags = 14;
// Defines the class's window flags for this test program with the windowed program's value, so the
// create call can be checked against it.
const int quolm::ApplicationMain::windowFlags = kTestProgramFlags;

namespace {

// The folder of this test executable, found through the /proc/self/exe link. This is where
// settling the working directory moves the process.
const std::string kProgramFolder = directoryOf(fs::read_symlink("/proc/self/exe").string());

// Runs the whole entry through Runtime::runEntry with lime.ndll and a small manifest in the
// scratch folder. Standard output is captured only to keep it quiet.
TEST(ApplicationMain, TheEntryRegistersThePackageAndAsksForTheWindowWithTheBuiltInFlags) {
    HeadlessApp app;
    test::ScratchDirectory scratch;
    test::writeFile("lime.ndll", "");
    test::writeFile("manifest", "ah");
    char name[] = "quolm";
    char* argv[] = {name};
    testing::internal::CaptureStdout();
    const int status = Runtime::runEntry(1, argv, [] { ApplicationMain::main(); }, false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);

    EXPECT_EQ(HeadlessBackend::packageCompany, "Strandik");
    EXPECT_EQ(HeadlessBackend::packageFile, "Quolm");
    EXPECT_EQ(HeadlessBackend::packageId, "org.strandik.quolm");
    EXPECT_EQ(HeadlessBackend::packageVersion, "1.0.0");
    EXPECT_EQ(HeadlessBackend::requestedWidth, 810);
    EXPECT_EQ(HeadlessBackend::requestedHeight, 520);
    EXPECT_EQ(HeadlessBackend::createFlags, kTestProgramFlags);
    EXPECT_EQ(HeadlessBackend::createTitle, "Quolm");
    ASSERT_TRUE(app.stage());
    EXPECT_EQ(app.stage()->frameRate(), 60.0);
    EXPECT_EQ(app.stage()->color(), 0x000000);
    EXPECT_EQ(app.stage()->align(), StageAlign::TOP_LEFT);
    EXPECT_EQ(app.stage()->scaleMode(), StageScaleMode::NO_SCALE);
    // The game's entry put one game object on the root container.
    int games = 0;
    // Counts the root container's children that cast to Main.
    for (const auto& child : Lib::current()->children()) games += std::dynamic_pointer_cast<Main>(child) != nullptr;
    EXPECT_EQ(games, 1);
    // The root container must be the stage's first child.
    EXPECT_EQ(app.stage()->getChildAt(0), Lib::current());
}

// After native::unbind the entry fails before any window exists. It must print exactly one line,
// and runEntry must return 255.
TEST(ApplicationMain, AFailureBeforeTheWindowPrintsOneLineAndGives255) {
    HeadlessApp app;
    native::unbind();
    char name[] = "quolm";
    char* argv[] = {name};
    testing::internal::CaptureStdout();
    const int status = Runtime::runEntry(1, argv, [] { ApplicationMain::main(); }, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error : Null Function Pointer\n");
    EXPECT_EQ(status, 255);
}

// The game entry records the state it finds at start-up. The stage's BOTTOM alignment and SHOW_ALL
// scale mode, set just before, must already be reset. A loader info must be present, the working
// directory must be the program folder, and the default catalogue must be registered.
TEST(ApplicationMain, StartUpRunsItsStepsInOrder) {
    HeadlessApp app;
    test::ScratchDirectory scratch;
    // No lime.ndll here: the catalogue must read its manifest from the
    // program's folder, where there is none, not this one.
    test::writeFile("manifest", writeManifest({{"img/menu.png", "img/menu.png", "IMAGE"}}));
    std::vector<std::string> seen;
    // The only static member, named main, takes the snapshot, so it shows what has happened before
    // the game entry runs.
    const ApplicationMain::StaticMembers statics = {{"main", [&] {
        const auto stage = Lib::current()->stage();
        seen.push_back(stage->align() == StageAlign::TOP_LEFT ? "top-left" : "other align");
        seen.push_back(stage->scaleMode() == StageScaleMode::NO_SCALE ? "no scale" : "other scale");
        seen.push_back(Lib::current()->loaderInfo() ? "loader info" : "no loader info");
        seen.push_back(fs::current_path() == kProgramFolder ? "program folder" : "other folder");
        seen.push_back(std::dynamic_pointer_cast<DefaultAssetLibrary>(Assets::getLibrary("default")) ? "catalogue"
                                                                                                   : "no catalogue");
    }}};
    std::string output;
    app.start([&] {
        Lib::current()->stage()->setAlign(StageAlign::BOTTOM);
        Lib::current()->stage()->setScaleMode(StageScaleMode::SHOW_ALL);
        testing::internal::CaptureStdout();
        // The document factory returns nullptr, and it is not reached here because a static named
        // main exists.
        ApplicationMain::onStageReady(statics, [] { return nullptr; });
        output = testing::internal::GetCapturedStdout();
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"top-left", "no scale", "loader info", "program folder", "catalogue"}));
    // The catalogue reads its manifest from the program folder, which has none, so it warns once.
    EXPECT_EQ(output, "DefaultAssetLibrary:931: Warning: Could not load asset manifest (bytes was null)\n");
}

// A loader info placed on the root container before start-up must be replaced by a new one.
TEST(ApplicationMain, TheLoaderInfoIsFresh) {
    HeadlessApp app;
    test::ScratchDirectory scratch;
    test::writeFile("lime.ndll", "");
    const auto old = LoaderInfo::create(nullptr);
    app.start([&] {
        Lib::current()->setLoaderInfo(old);
        testing::internal::CaptureStdout();
        ApplicationMain::onStageReady({{"main", [] {}}}, [] { return nullptr; });
        testing::internal::GetCapturedStdout();
    });
    ASSERT_TRUE(Lib::current()->loaderInfo());
    EXPECT_NE(Lib::current()->loaderInfo(), old);
}

// A name must equal "main" exactly; changes in case, a suffix or a leading space do not match.
// With duplicates only the first runs, which is index 1 in the second case. With no match the
// document factory runs instead, and its object is added under the root container.
TEST(ApplicationMain, TheGameEntryIsTheFirstStaticNamedMain) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> called;  // "document" when the fall-back ran
    };
    const Case cases[] = {
        {{"main"}, {"main#0"}},
        {{"other", "main", "main"}, {"main#1"}},
        {{"Main", "main2", "MAIN", " main"}, {"document"}},
        {{}, {"document"}},
    };
    for (const Case& c : cases) {
        HeadlessApp app;
        test::ScratchDirectory scratch;
        test::writeFile("lime.ndll", "");
        std::vector<std::string> called;
        ApplicationMain::StaticMembers statics;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            // Each call records name#index, so the log shows which of several equal names ran.
            statics.push_back({c.names[i], [&called, &c, i] { called.push_back(c.names[i] + "#" + std::to_string(i)); }});
        }
        std::shared_ptr<DisplayObject> document;
        app.start([&] {
            testing::internal::CaptureStdout();
            ApplicationMain::onStageReady(statics, [&] {
                called.push_back("document");
                document = std::make_shared<Sprite>();
                return document;
            });
            testing::internal::GetCapturedStdout();
        });
        EXPECT_EQ(called, c.called) << testing::PrintToString(c.names);
        if (document) {
            EXPECT_EQ(document->parent(), Lib::current().get());
        }
    }
}

// Main's own static list must hold at least one member named main; otherwise start-up would run
// the document fall-back.
TEST(ApplicationMain, TheGameDeclaresMain) {
    int mains = 0;
    for (const auto& member : Main::statics()) mains += member.first == "main";
    EXPECT_GE(mains, 1);
}

// A DocumentClass made after start-up reports the stage while it still has no parent. A plain
// Sprite made the same way reports no stage.
TEST(DocumentClass, SeesTheStageBeforeItIsOnTheDisplayList) {
    HeadlessApp app;
    test::ScratchDirectory scratch;
    app.start();
    testing::internal::CaptureStdout();
    const auto document = std::make_shared<DocumentClass>();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(document->parent(), nullptr);
    EXPECT_EQ(document->stage(), app.stage());
    EXPECT_EQ(std::make_shared<Sprite>()->stage(), nullptr);
}

TEST(WorkingDirectory, DirectoryOfKeepsWhatIsBeforeTheLastSeparator) {
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/games/quolm/quolm-windowed", "/usr/games/quolm"},
        {"C:\\games\\quolm.exe", "C:\\games"},
        {"/a\\b/c", "/a\\b"},
        {"/a/b\\c", "/a/b"},
        {"/quolm", ""},
        {"quolm", ""},
        {"", ""},
    };
    for (const auto& [path, folder] : cases) EXPECT_EQ(directoryOf(path), folder) << path;
}

// settleWorkingDirectory moves to the program's folder only when no lime.ndll is in the current
// one. It stays put when the program path has no separator, names a missing folder, or throws.
TEST(WorkingDirectory, MovesToTheProgramFolderOnlyWithoutLimeHere) {
    test::ScratchDirectory scratch;
    const fs::path here = scratch.path();
    const fs::path there = here / "game folder";
    fs::create_directories(there);
    struct Case {
        const char* name;
        bool limeHere;
        std::function<std::string()> program;
        fs::path expected;
    };
    const Case cases[] = {
        {"lime here stays", true, [&] { return (there / "quolm").string(); }, here},
        {"no lime moves", false, [&] { return (there / "quolm").string(); }, there},
        {"no separator stays", false, [] { return std::string("quolm"); }, here},
        {"unreachable folder stays", false, [] { return std::string("/no/such/folder/quolm"); }, here},
        {"program path failing stays", false, []() -> std::string { throw Error("no program path"); }, here},
    };
    for (const Case& c : cases) {
        // Each case starts again from the scratch folder with lime.ndll removed, since the case
        // before may have moved the process away.
        fs::current_path(here);
        fs::remove(here / "lime.ndll");
        if (c.limeHere) test::writeFile(here / "lime.ndll", "");
        settleWorkingDirectory(c.program);
        EXPECT_EQ(fs::current_path(), c.expected) << c.name;
    }
    // Anything at that path counts, a folder too.
    fs::current_path(here);
    fs::remove(here / "lime.ndll");
    fs::create_directory(here / "lime.ndll");
    // A folder named lime.ndll also keeps the process where it is.
    settleWorkingDirectory([&] { return (there / "quolm").string(); });
    EXPECT_EQ(fs::current_path(), here);
}

// With no argument, the program path is this test's own executable, so the move ends in
// kProgramFolder.
TEST(WorkingDirectory, TheRunningProgramIsThisTest) {
    test::ScratchDirectory scratch;
    settleWorkingDirectory();
    EXPECT_EQ(fs::current_path(), kProgramFolder);
}

// A throw from the game's main during start-up ends the process with status 1. The error's text on
// one line must be the whole of standard error.
TEST(ApplicationMainDeathTest, AFailureInsideStartUpEndsWithItsTextAndStatus1) {
    EXPECT_EXIT(
        {
            HeadlessApp app;
            test::ScratchDirectory scratch;
            test::writeFile("lime.ndll", "");
            app.start([] {
                ApplicationMain::onStageReady({{"main", [] { throw Error("the game object broke"); }}},
                                              [] { return nullptr; });
            });
        },
        testing::ExitedWithCode(1), "^the game object broke\n$");
}

// The real program, copied where no lime library can be found.
TEST(ApplicationMain, WithoutTheLimeLibraryTheProgramStopsWith255) {
    test::ScratchDirectory scratch;
    // QUOLM_WINDOWED_PROGRAM is the path of the built program. It is copied alone into the scratch
    // folder, with no lime library beside it.
    fs::copy_file(QUOLM_WINDOWED_PROGRAM, scratch.path() / "quolm-windowed");
    // Standard output only: the loader's reason on standard error is checked
    // with the programs' own tests.
    const std::string command = "cd '" + scratch.path().string() + "' && env -u LD_LIBRARY_PATH ./quolm-windowed 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    // Standard output is read in 256-byte pieces until end of file.
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    const int status = ::pclose(pipe);
    EXPECT_EQ(output, "Error : Null Function Pointer\n");
    // pclose gives a wait status. WIFEXITED rules out death by a signal before the exit code is
    // read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
}

}  // namespace
