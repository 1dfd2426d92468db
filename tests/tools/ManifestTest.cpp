// ManifestTest.cpp — the generated manifest names every asset the game
// requests, with a file that exists and a kind the game can load it as.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "tests/tools/GameAssets.h"
#include "tests/tools/GeneratedFolder.h"

namespace quolm::tooltest {
namespace {

TEST(GeneratedManifest, NamesEveryRequestedIdOnceWithAnExistingFileOfTheRightKind) {
    const std::vector<ManifestRecord> records = readManifest();
    std::map<std::string, ManifestRecord> byId;
    for (const ManifestRecord& r : records) EXPECT_TRUE(byId.emplace(r.id, r).second) << "listed twice: " << r.id;

    for (const GameAsset& asset : gameAssets()) {
        SCOPED_TRACE(asset.id);
        const auto found = byId.find(asset.id);
        ASSERT_NE(found, byId.end()) << "missing from the manifest";
        const ManifestRecord& r = found->second;
        EXPECT_TRUE(std::filesystem::is_regular_file(generatedFolder() / r.path)) << "no file at " << r.path;
        EXPECT_GT(std::filesystem::file_size(generatedFolder() / r.path), 0u);
        switch (asset.use) {
            case Use::PICTURE: EXPECT_EQ(r.type, "IMAGE"); break;
            // Tunes never overlap each other, so either sound kind serves.
            case Use::TUNE: EXPECT_TRUE(r.type == "MUSIC" || r.type == "SOUND") << r.type; break;
            // Effects overlap each other and the tunes (the jingle plays over
            // the menu tune): they must be ordinary sounds.
            case Use::EFFECT: EXPECT_EQ(r.type, "SOUND"); break;
        }
    }
    EXPECT_EQ(records.size(), gameAssets().size()) << "the manifest lists assets the game never asks for";
}

TEST(GeneratedManifest, PathsStayInsideTheAssetFolders) {
    for (const ManifestRecord& r : readManifest()) {
        SCOPED_TRACE(r.id);
        const std::filesystem::path path(r.path);
        EXPECT_TRUE(path.is_relative());
        EXPECT_EQ(r.path.find(".."), std::string::npos);
        const std::string folder = *path.begin();
        EXPECT_TRUE(folder == "img" || folder == "audio") << folder;
    }
}

}  // namespace
}  // namespace quolm::tooltest
