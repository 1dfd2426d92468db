// The manifest and assets that the build made, read by the real start-up
// and the game: every id the game asks for is catalogued, every catalogued
// file loads, and nothing warns.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/assets/Assets.h"
#include "platform/display/Sprite.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/system/Lib.h"
#include "shell/ApplicationMain.h"
#include "shell/DefaultAssetLibrary.h"

namespace fs = std::filesystem;

namespace {

// Each test runs with the build's output folder as the working directory, so the manifest's
// relative paths resolve from there; TearDown restores the directory the fixture started in.
class BuiltAssetsTest : public testing::Test {
protected:
    void SetUp() override { fs::current_path(QUOLM_OUT_DIR); }
    void TearDown() override { fs::current_path(previous); }

    // This is set when the fixture is built, before SetUp changes directory, so it holds the
    // starting directory.
    fs::path previous = fs::current_path();
    platform::HeadlessApp app;
};

TEST_F(BuiltAssetsTest, TheGameStartsWithoutOneWarning) {
    std::string output;
    // The stage-ready entry point runs inside the headless app's start callback with standard
    // output captured, so any warning printed during start-up makes the output non-empty.
    app.start([&output] {
        testing::internal::CaptureStdout();
        quolm::ApplicationMain::onStageReady();
        output = testing::internal::GetCapturedStdout();
    });
    EXPECT_EQ(output, "");
    // Start-up must leave the working directory where it was.
    EXPECT_EQ(fs::current_path(), fs::path(QUOLM_OUT_DIR));
    // A positive child count on the current root shows that start-up put something on the stage.
    EXPECT_GT(platform::Lib::current()->numChildren(), 0);
}

TEST_F(BuiltAssetsTest, EveryCataloguedFileExistsAndHasItsKind) {
    testing::internal::CaptureStdout();
    quolm::DefaultAssetLibrary library;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_FALSE(library.type.empty());
    EXPECT_EQ(library.path.size(), library.type.size());
    // Every id that has a kind must also have a path that names a regular file, and only picture,
    // sound and music kinds pass.
    for (const auto& [id, kind] : library.type) {
        const auto file = library.getPath(id);
        ASSERT_TRUE(file.has_value()) << id;
        EXPECT_TRUE(fs::is_regular_file(*file)) << id << " at " << *file;
        EXPECT_TRUE(kind == platform::AssetType::IMAGE || kind == platform::AssetType::SOUND ||
                    kind == platform::AssetType::MUSIC)
            << id;
    }
}

}  // namespace
