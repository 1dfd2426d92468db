// The manifest writer: the build's manifests are read by the same rules.
#include <gtest/gtest.h>

#include "shell/manifest/ManifestReader.h"
#include "shell/manifest/ManifestWriter.h"
#include "shell/manifest/fuzz/ManifestInputCheck.h"

using namespace quolm;

namespace {

// The expected bytes are the reader's worked example. Paths are percent-encoded ("/" as %2F). Each
// key or text seen before becomes an R reference to its place in the text table: R1 is the first
// path and R5 the second. Each record is closed with g and the array with h.
TEST(ManifestWriter, WritesTheWorkedExampleByteForByte) {
    EXPECT_EQ(writeManifest({{"img/menu.png", "img/menu.png", "IMAGE"},
                             {"audio/jump01.wav", "audio/jump01.wav", "SOUND"}}),
              "aoy2:idy14:img%2Fmenu.pngy4:pathR1y4:typey5:IMAGEgoR0y18:audio%2Fjump01.wavR2R5R3y5:SOUNDgh");
    // An empty entry list still gives an array, opened with a and closed with h.
    EXPECT_EQ(writeManifest({}), "ah");
}

TEST(ManifestWriter, RoundTripsAwkwardTexts) {
    // The entries hold blanks, plus and percent signs, an empty id and path, colons and letters
    // that look like format markers, multi-byte UTF-8, an embedded zero byte and a repeated id.
    // Each must come back unchanged and in order.
    const std::vector<ManifestEntry> entries = {
        {"a b+c%d", "dir with blanks/x%2F.png", "IMAGE"},
        {"", "", "TEXT"},
        {"lib:id:with:colons", "y5:R0rgh", "BINARY"},
        {"\xC3\xA9t\xC3\xA9", std::string("nul\0byte", 8), "MUSIC"},
        {"a b+c%d", "later wins", "SOUND"},
        {"123", "%", "FONT"},
    };
    const std::string written = writeManifest(entries);
    ManifestReader reader(written);
    // The reader must stop exactly at the end, so the written text has nothing after the closing
    // array.
    EXPECT_EQ(reader.position(), written.size());
    const auto back = manifestEntriesOf(reader);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ((*back)[i].id, entries[i].id) << i;
        EXPECT_EQ((*back)[i].path, entries[i].path) << i;
        EXPECT_EQ((*back)[i].type, entries[i].type) << i;
    }
}

}  // namespace
