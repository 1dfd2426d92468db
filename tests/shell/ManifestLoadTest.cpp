// loadManifest: what a manifest stores in the catalogue, and the one
// warning line of every way it can fail.
#include <gtest/gtest.h>

#include "platform/headless/HeadlessApp.h"
#include "shell/DefaultAssetLibrary.h"
#include "shell/manifest/ManifestWriter.h"
#include "tests/shell/ShellTestSupport.h"

using namespace quolm;
using platform::AssetType;

namespace {

const std::string kExample =
    "aoy2:idy14:img%2Fmenu.pngy4:pathR1y4:typey5:IMAGEgoR0y18:audio%2Fjump01.wavR2R5R3y5:SOUNDgh";

std::string warning(const std::string& text) {
    return "DefaultAssetLibrary:937: Warning: Could not load asset manifest (" + text + ")\n";
}

class ManifestLoadTest : public testing::Test {
protected:
    // Makes the catalogue over a manifest of these bytes and gives what it wrote.
    std::string load(const std::optional<std::string>& manifest) {
        if (manifest) test::writeFile("manifest", *manifest);
        testing::internal::CaptureStdout();
        library = std::make_unique<DefaultAssetLibrary>();
        return testing::internal::GetCapturedStdout();
    }
    std::string reload(const std::string& manifest) {
        test::writeFile("manifest", manifest);
        testing::internal::CaptureStdout();
        library->loadManifest();
        return testing::internal::GetCapturedStdout();
    }

    platform::HeadlessApp app;
    test::ScratchDirectory scratch;
    std::unique_ptr<DefaultAssetLibrary> library;
};

TEST_F(ManifestLoadTest, TheWorkedExampleGivesTwoEntries) {
    EXPECT_EQ(load(kExample), "");
    EXPECT_EQ(library->path, (std::map<std::string, std::optional<std::string>>{
                                 {"img/menu.png", "img/menu.png"}, {"audio/jump01.wav", "audio/jump01.wav"}}));
    EXPECT_EQ(library->type, (std::map<std::string, AssetType>{{"img/menu.png", AssetType::IMAGE},
                                                               {"audio/jump01.wav", AssetType::SOUND}}));
    EXPECT_TRUE(library->className.empty());
    EXPECT_EQ(library->timer, nullptr);
}

TEST_F(ManifestLoadTest, AMissingManifestWarnsThatBytesWereNull) {
    EXPECT_EQ(load(std::nullopt), "DefaultAssetLibrary:931: Warning: Could not load asset manifest (bytes was null)\n");
    EXPECT_TRUE(library->path.empty());
    EXPECT_TRUE(library->type.empty());
}

TEST_F(ManifestLoadTest, QuietManifestsStoreNothing) {
    for (const std::string& manifest : {std::string(), std::string("ah"), std::string("ah\n")}) {
        EXPECT_EQ(load(manifest), "") << manifest;
        EXPECT_TRUE(library->path.empty());
    }
}

struct BrokenManifest {
    std::string manifest;
    std::string failure;
};

TEST_F(ManifestLoadTest, AFormatFaultWarnsWithTheReaderTextAndStoresNothing) {
    const BrokenManifest cases[] = {
        {"a oy2:idy1:xy4:pathR1y4:typey5:IMAGEgh", "Invalid char   at position 1"},
        {"aoy2:id", "Invalid char  at position 7"},
        {"ao", "Invalid object"},
        {"aoy2:idy50:img", "Invalid string length"},
        {"aoy2:idy1:xy4:pathR1y4:typey5:IMAGEgoR0R9g", "Invalid string reference"},
        {"aoy2:idy1:xy4:pathR1y4:typey5:IMAGEgr7h", "Invalid reference"},
        {"aoy2:idy1:xy4:pathR1y4:typey5:IMAGEgonR0g", "Invalid object key"},
        // Outside data reaches the warning whole, a NUL byte included.
        {std::string("a\0h", 3), std::string("Invalid char ") + '\0' + " at position 1"},
        // The whole text is read before any record is taken.
        {kExample.substr(0, kExample.size() - 1), "Invalid char  at position 90"},
    };
    for (const BrokenManifest& c : cases) {
        EXPECT_EQ(load(c.manifest), warning(c.failure)) << c.manifest;
        EXPECT_TRUE(library->path.empty()) << c.manifest;
        EXPECT_TRUE(library->type.empty()) << c.manifest;
    }
}

TEST_F(ManifestLoadTest, AnUnknownKindStopsTheLoadAfterItsPath) {
    const std::string output = load(writeManifest({{"one", "1.png", "IMAGE"},
                                                   {"two", "2.wav", "SOUND"},
                                                   {"three", "3.bin", "PICTURE"},
                                                   {"four", "4.png", "IMAGE"},
                                                   {"five", "5.png", "IMAGE"}}));
    EXPECT_EQ(output, warning("Unknown asset type \"PICTURE\""));
    EXPECT_EQ(library->path, (std::map<std::string, std::optional<std::string>>{
                                 {"one", "1.png"}, {"two", "2.wav"}, {"three", "3.bin"}}));
    EXPECT_EQ(library->type, (std::map<std::string, AssetType>{{"one", AssetType::IMAGE}, {"two", AssetType::SOUND}}));
}

TEST_F(ManifestLoadTest, KindNamesAreExact) {
    for (const std::string name : {"image", "Image", "IMAGE ", "MOVIECLIP"}) {
        EXPECT_EQ(load(writeManifest({{"x", "x.png", name}})), warning("Unknown asset type \"" + name + "\""));
        EXPECT_EQ(library->getPath("x"), "x.png");
        EXPECT_FALSE(library->exists("x", std::nullopt));
    }
    // A record without a kind names what it got: none.
    EXPECT_EQ(load("aoy2:idy1:xy4:pathy5:x.pnggh"), warning("Unknown asset type null"));
    EXPECT_EQ(library->getPath("x"), "x.png");
}

TEST_F(ManifestLoadTest, TheLaterOfTwoRecordsWins) {
    EXPECT_EQ(load(writeManifest({{"x", "first.png", "IMAGE"}, {"y", "y.wav", "SOUND"}, {"x", "second.wav", "MUSIC"}})),
              "");
    EXPECT_EQ(library->getPath("x"), "second.wav");
    EXPECT_EQ(library->type.at("x"), AssetType::MUSIC);
}

TEST_F(ManifestLoadTest, FieldsAreTakenAsTexts) {
    // Integer id, extra fields ignored, a record without path keeps its kind.
    EXPECT_EQ(load("aoy2:idi7y4:pathy5:7.pngy4:typey5:IMAGEy5:extraahgoR0y6:nopathR3y5:SOUNDgh"), "");
    EXPECT_EQ(library->getPath("7"), "7.png");
    EXPECT_EQ(library->type.at("7"), AssetType::IMAGE);
    EXPECT_EQ(library->path.count("nopath"), 1u);
    EXPECT_EQ(library->getPath("nopath"), std::nullopt);
    EXPECT_EQ(library->type.at("nopath"), AssetType::SOUND);
}

// Not an array of records: the load ends with the warning, keeping what the
// records before the fault stored.
TEST_F(ManifestLoadTest, ShapesOutsideAnArrayOfRecordsEndWithTheWarning) {
    const BrokenManifest cases[] = {
        {"n", "The manifest is not an array of records"},
        {"z", "The manifest is not an array of records"},
        {"y2:ah", "The manifest is not an array of records"},
        {"oy2:idy1:xy4:pathR1y4:typey5:IMAGEg", "The manifest is not an array of records"},
        {"aoy2:idy1:xy4:pathR1y4:typey5:IMAGEgnh", "Manifest entry 1 is not a record"},
        {"aoy2:idy1:xy4:pathR1y4:typey5:IMAGEgu2h", "Manifest entry 1 is not a record"},
        {"aoy2:idy1:xy4:pathR1y4:typey5:IMAGEgi3h", "Manifest entry 1 is not a record"},
        {"aoy2:idy1:xy4:pathR1y4:typey5:IMAGEgr0h", "Manifest entry 1 is not a record"},
        {"aoy2:idy1:xy4:pathR1y4:typey5:IMAGEgoR2y1:ygh", "Manifest entry 1 has no id"},
        {"aoy2:idy1:xy4:pathR1y4:typey5:IMAGEgoR0ngh", "Manifest entry 1 has no id"},
        {"aoy2:idy1:xy4:pathR1y4:typey5:IMAGEgoR0ahgh", "The field \"id\" is not a text"},
        {"aoy2:idy1:xy4:pathR1y4:typey5:IMAGEgoR0y1:yR2r1gh", "The field \"path\" is not a text"},
    };
    for (const BrokenManifest& c : cases) {
        EXPECT_EQ(load(c.manifest), warning(c.failure)) << c.manifest;
        const bool firstRecordStored = c.manifest[0] == 'a';
        EXPECT_EQ(library->exists("x", AssetType::IMAGE), firstRecordStored) << c.manifest;
        EXPECT_EQ(library->path.size(), firstRecordStored ? 1u : 0u) << c.manifest;
    }
}

TEST_F(ManifestLoadTest, AReloadAddsAndReplacesButNeverRemoves) {
    load(writeManifest({{"old", "old.png", "IMAGE"}, {"kept", "a.wav", "SOUND"}}));
    EXPECT_EQ(reload(writeManifest({{"kept", "b.wav", "MUSIC"}, {"new", "new.png", "IMAGE"}})), "");
    EXPECT_EQ(library->getPath("old"), "old.png");
    EXPECT_EQ(library->getPath("kept"), "b.wav");
    EXPECT_EQ(library->type.at("kept"), AssetType::MUSIC);
    EXPECT_EQ(library->getPath("new"), "new.png");
    // A broken reload keeps everything as it was.
    EXPECT_EQ(reload("ao"), warning("Invalid object"));
    EXPECT_EQ(library->path.size(), 3u);
}

}  // namespace
