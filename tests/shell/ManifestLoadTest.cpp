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

// Far above a real manifest (a couple of kilobytes, two levels deep, its
// records naming about twice its size in texts), the limits bound what a
// hostile file costs. At a limit the manifest is read; past it the load ends
// with the warning naming the limit, and nothing is stored.
TEST_F(ManifestLoadTest, AManifestPastALimitWarnsAndStoresNothing) {
    constexpr std::size_t kMaxBytes = 1 << 20;
    const std::string entry = writeManifest({{"x", "x.png", "IMAGE"}});
    // Whatever follows the value is not read, but counts for the size.
    const auto padded = [&](std::size_t size) { return entry + std::string(size - entry.size(), '\n'); };
    // The record's extra field holds arrays, so that `depth` are open at once.
    const std::string openRecord = entry.substr(0, entry.size() - 2) + "y5:extra";
    const auto nested = [&](std::size_t depth) {
        return openRecord + std::string(depth - 2, 'a') + std::string(depth - 2, 'h') + "gh";
    };
    // One long id, its own path, taken again by references to its record:
    // each take names 2 x 65536 + 5 bytes; 127 takes fit in 16 MiB, 128 do not.
    const auto taken = [](std::size_t times) {
        std::string manifest = "aoy2:idy65536:" + std::string(65536, 'x') + "y4:pathR1y4:typey5:IMAGEg";
        for (std::size_t i = 1; i < times; ++i) manifest += "r1";
        return manifest + "h";
    };
    struct Case {
        const char* name;
        std::string manifest;
        std::string failure;  // empty: read
        std::uintmax_t sparseSize = 0;
    };
    const std::string tooLarge = "The file \"manifest\" holds more than 1048576 bytes";
    const Case cases[] = {
        {"at the size limit", padded(kMaxBytes), ""},
        {"a byte over it", padded(kMaxBytes + 1), tooLarge},
        {"64 MiB", entry, tooLarge, std::uintmax_t{64} << 20},
        {"nested 64 deep", nested(64), ""},
        {"nested 65 deep", nested(65), "Nesting deeper than 64 at position " + std::to_string(openRecord.size() + 62)},
        {"naming 16 MiB of texts", taken(127), ""},
        {"naming a little more", taken(128), "The records name more than 16777216 bytes of ids, paths and kinds"},
    };
    for (const Case& c : cases) {
        test::writeFile("manifest", c.manifest);
        if (c.sparseSize != 0) std::filesystem::resize_file("manifest", c.sparseSize);
        EXPECT_EQ(load(std::nullopt), c.failure.empty() ? "" : warning(c.failure)) << c.name;
        EXPECT_EQ(library->path.size(), c.failure.empty() ? 1u : 0u) << c.name;
        EXPECT_EQ(library->type.size(), c.failure.empty() ? 1u : 0u) << c.name;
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
