// "-livereload": the 2000 ms poll of the manifest's modification time, the
// reload and the "change" it reports to the registry.
#include <gtest/gtest.h>

#include "platform/assets/AssetCache.h"
#include "platform/assets/Assets.h"
#include "platform/events/Listener.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/media/BitmapData.h"
#include "platform/system/System.h"
#include "shell/DefaultAssetLibrary.h"
#include "shell/manifest/ManifestWriter.h"
#include "tests/shell/ShellTestSupport.h"

using namespace quolm;
using platform::AssetType;
using platform::Assets;

namespace {

// A modification time in seconds set on the saved manifest; the catalogue holds it in
// milliseconds, hence the comparisons with kSaved * 1000.0.
constexpr std::time_t kSaved = 1700000000;

class LiveReloadTest : public testing::Test {
protected:
    // The registry's default factory is set before any test calls Assets::initialize, so the
    // "default" library it builds is a DefaultAssetLibrary; every manifest points at the 4 by 4
    // img/a.png.
    void SetUp() override {
        app.start();
        Assets::setDefaultLibraryFactory([] { return std::make_shared<DefaultAssetLibrary>(); });
        test::writeFile("img/a.png", test::pngHeader(4, 4));
    }
    // Clearing the arguments stops a "-livereload" set by one test from reaching the next.
    void TearDown() override { platform::System::setArgs({}); }

    void save(const std::vector<ManifestEntry>& entries, std::time_t when) { saveText(writeManifest(entries), when); }
    // The time is set after writing, since the write itself updates the modification time the poll
    // compares.
    void saveText(const std::string& text, std::time_t when) {
        test::writeFile("manifest", text);
        test::setModificationTime("manifest", when);
    }

    // The catalogue, made and registered by the registry with these arguments.
    DefaultAssetLibrary& start(std::vector<std::string> args = {"-livereload"}) {
        // Arguments are set before initialize because the catalogue decides on its timer when it
        // is built; the listener is added afterwards, so changes counts only events dispatched
        // after start.
        platform::System::setArgs(std::move(args));
        Assets::initialize();
        auto library = std::dynamic_pointer_cast<DefaultAssetLibrary>(Assets::getLibrary("default"));
        if (!library) throw std::logic_error("no catalogue");
        Assets::dispatcher().addEventListener("change", platform::Listener([this](platform::Event&) { ++changes; }));
        return *library;
    }

    // Moves the clock on and gives what was written meanwhile.
    std::string advance(double ms) {
        testing::internal::CaptureStdout();
        app.advance(ms);
        return testing::internal::GetCapturedStdout();
    }

    platform::HeadlessApp app;
    test::ScratchDirectory scratch;
    int changes = 0;
};

TEST_F(LiveReloadTest, OnlyTheExactArgumentStartsTheTimer) {
    struct Case {
        std::vector<std::string> args;
        bool timer;
    };
    // Only an argument equal to "-livereload", anywhere and any number of times, starts the timer;
    // a changed case, a prefix, extra dashes, spaces, a value or a split word all do not.
    const Case cases[] = {
        {{}, false},
        {{"-livereload"}, true},
        {{"--fullscreen", "x", "-livereload"}, true},
        {{"-livereload", "-livereload"}, true},
        {{"--livereload"}, false},
        {{"-LiveReload"}, false},
        {{"-LIVERELOAD"}, false},
        {{"-livereload=1"}, false},
        {{"-livereload "}, false},
        {{" -livereload"}, false},
        {{"-livereloa"}, false},
        {{"livereload"}, false},
        {{"-live", "reload"}, false},
    };
    // Saved before the loop so each catalogue can record this time when it starts a timer.
    save({{"a", "img/a.png", "IMAGE"}}, kSaved);
    for (const Case& c : cases) {
        platform::System::setArgs(c.args);
        DefaultAssetLibrary library;
        EXPECT_EQ(library.timer != nullptr, c.timer) << testing::PrintToString(c.args);
        if (c.timer) {
            EXPECT_EQ(library.timer->delay(), 2000.0);
            EXPECT_EQ(library.lastModified, kSaved * 1000.0);
        } else {
            // Without a timer the manifest's time is not recorded and lastModified stays 0.
            EXPECT_EQ(library.lastModified, 0.0);
        }
    }
}

TEST_F(LiveReloadTest, ANewerManifestIsReadAtTheNextFiringAndReportsChange) {
    save({{"a", "img/a.png", "IMAGE"}}, kSaved);
    DefaultAssetLibrary& library = start();
    // The registry caches the picture, so asking again gives the same object until a reload
    // empties the cache.
    const auto picture = Assets::getBitmapData("a");
    ASSERT_TRUE(picture && picture->hasImage());
    EXPECT_EQ(Assets::getBitmapData("a"), picture);

    save({{"a", "img/a.png", "IMAGE"}, {"b", "img/a.png", "IMAGE"}}, kSaved + 10);
    // At 1999 ms the timer has not fired, so the newer save is not yet seen.
    EXPECT_EQ(advance(1999), "");
    EXPECT_FALSE(library.exists("b", AssetType::IMAGE));
    EXPECT_EQ(changes, 0);

    // The first firing, at 2000 ms, finds a newer time, reloads, records the new time and
    // dispatches one change.
    EXPECT_EQ(advance(1), "");
    EXPECT_TRUE(library.exists("b", AssetType::IMAGE));
    EXPECT_EQ(library.lastModified, (kSaved + 10) * 1000.0);
    EXPECT_EQ(changes, 1);
    // The registry emptied its cache: the picture is read anew.
    EXPECT_TRUE(Assets::cache().bitmapData.empty());
    EXPECT_NE(Assets::getBitmapData("a"), picture);

    // Nothing changed since: the next firings read nothing.
    advance(2000);
    advance(2000);
    EXPECT_EQ(changes, 1);
}

TEST_F(LiveReloadTest, AnEqualOrOlderTimeReadsNothing) {
    save({{"a", "img/a.png", "IMAGE"}}, kSaved);
    DefaultAssetLibrary& library = start();
    // A save at the same time is skipped, as is the older one below, so the poll reloads only on a
    // strictly newer time.
    save({{"b", "img/a.png", "IMAGE"}}, kSaved);
    advance(2000);
    save({{"c", "img/a.png", "IMAGE"}}, kSaved - 100);
    advance(2000);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(library.list(std::nullopt), std::vector<std::string>{"a"});
    EXPECT_EQ(library.lastModified, kSaved * 1000.0);
}

// A save that cannot be read: a fault of the format, or past a limit.
struct BrokenSave {
    const char* name;
    std::string text;
    std::string failure;
};

class BrokenSaveTest : public LiveReloadTest, public testing::WithParamInterface<BrokenSave> {};

TEST_P(BrokenSaveTest, WarnsOnceAndWaitsForTheNextSave) {
    save({{"a", "img/a.png", "IMAGE"}}, kSaved);
    DefaultAssetLibrary& library = start();
    saveText(GetParam().text, kSaved + 5);
    // The broken save prints one warning from the reload; its time is recorded all the same, so
    // the next firings read nothing until a newer save.
    EXPECT_EQ(advance(2000), "DefaultAssetLibrary:937: Warning: Could not load asset manifest (" + GetParam().failure + ")\n");
    EXPECT_EQ(changes, 1);  // reported all the same
    EXPECT_EQ(advance(2000), "");
    EXPECT_EQ(advance(2000), "");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(library.exists("a", AssetType::IMAGE));
    EXPECT_FALSE(library.exists("b", AssetType::IMAGE));

    // A newer valid save is read and reported as the second change.
    save({{"b", "img/a.png", "IMAGE"}}, kSaved + 6);
    EXPECT_EQ(advance(2000), "");
    EXPECT_EQ(changes, 2);
    // A dropped entry stays in the catalogue.
    EXPECT_TRUE(library.exists("a", AssetType::IMAGE));
    EXPECT_TRUE(library.exists("b", AssetType::IMAGE));
}

// A one-record manifest that the size case pads with newlines to one byte past the 1048576-byte
// limit.
const std::string kEntryB = writeManifest({{"b", "img/a.png", "IMAGE"}});

// One case per way a save can fail: a format fault, a size one byte over the limit, and 65 nested
// arrays, one past 64. Each test takes its name from the case.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSaveTest,
    testing::Values(BrokenSave{"FormatFault", "aoy2:idy1:by4:pathy9:img/a.pngy4:typey5:IMAGEgR9", "Invalid string reference"},
                    BrokenSave{"OverTheSizeLimit", kEntryB + std::string((1 << 20) + 1 - kEntryB.size(), '\n'),
                               "The file \"manifest\" holds more than 1048576 bytes"},
                    BrokenSave{"NestedTooDeep", std::string(65, 'a') + std::string(65, 'h'),
                               "Nesting deeper than 64 at position 64"}),
    [](const testing::TestParamInfo<BrokenSave>& info) { return std::string(info.param.name); });

TEST_F(LiveReloadTest, AManifestThatDisappearsIsWaitedFor) {
    save({{"a", "img/a.png", "IMAGE"}}, kSaved);
    DefaultAssetLibrary& library = start();
    // With the file gone the poll prints nothing and reports no change, and a later newer save is
    // read as usual.
    std::filesystem::remove("manifest");
    EXPECT_EQ(advance(2000), "");
    EXPECT_EQ(changes, 0);
    save({{"b", "img/a.png", "IMAGE"}}, kSaved + 60);
    advance(2000);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(library.exists("b", AssetType::IMAGE));
}

TEST_F(LiveReloadTest, AManifestMadeAfterStartIsReadOnceItAppears) {
    testing::internal::CaptureStdout();
    // With no manifest at start the catalogue warns that bytes were null and keeps lastModified at
    // 0, so any later save counts as newer.
    DefaultAssetLibrary& library = start();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "DefaultAssetLibrary:931: Warning: Could not load asset manifest (bytes was null)\n");
    EXPECT_EQ(library.lastModified, 0.0);
    save({{"a", "img/a.png", "IMAGE"}}, kSaved);
    advance(2000);
    EXPECT_TRUE(library.exists("a", AssetType::IMAGE));
    EXPECT_EQ(changes, 1);
}

// The timer does not replay missed periods: at 7000 ms it fires once, and advance(0) fires again
// without time passing, which reads the save at kSaved + 2.
TEST_F(LiveReloadTest, ALatePollFiresOnceAndTheScheduleCatchesUp) {
    save({{"a", "img/a.png", "IMAGE"}}, kSaved);
    DefaultAssetLibrary& library = start();
    save({{"b", "img/a.png", "IMAGE"}}, kSaved + 1);
    advance(7000);  // three periods late: one firing
    EXPECT_EQ(changes, 1);
    save({{"c", "img/a.png", "IMAGE"}}, kSaved + 2);
    advance(0);  // the schedule catches up by one firing per poll
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(library.exists("c", AssetType::IMAGE));
}

}  // namespace
