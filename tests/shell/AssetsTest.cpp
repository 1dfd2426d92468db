// The asset registry around the catalogue: library prefixes, its four
// warnings, the cache and its validity rules, and the "change" event.
#include <gtest/gtest.h>

#include "platform/assets/AssetCache.h"
#include "platform/assets/Assets.h"
#include "platform/events/Listener.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/media/BitmapData.h"
#include "platform/media/Sound.h"
#include "shell/DefaultAssetLibrary.h"
#include "shell/manifest/ManifestWriter.h"
#include "tests/shell/ShellTestSupport.h"

using namespace quolm;
using platform::AssetType;
using platform::Assets;

namespace {

// A library that serves one id per kind and logs what the registry asks.
class RecordingLibrary : public platform::AssetLibrary {
public:
    // Every registry call in order, written as the method, the id and, for exists, the type.
    std::vector<std::string> calls;
    // The answer isLocal gives. When it is false, the registry returns nothing without asking for
    // the asset.
    bool local = true;

    // Only "served" and "a:b" exist, whatever type is asked for.
    bool exists(const std::string& id, std::optional<AssetType> type) override {
        calls.push_back("exists " + id + " " + (type ? platform::assetTypeName(*type) : "none"));
        return id == "served" || id == "a:b";
    }
    bool isLocal(const std::string& id, std::optional<AssetType>) override {
        calls.push_back("isLocal " + id);
        return local;
    }
    std::shared_ptr<platform::BitmapData> getBitmapData(const std::string& id) override {
        calls.push_back("getBitmapData " + id);
        return std::make_shared<platform::BitmapData>();
    }
    std::shared_ptr<platform::Sound> getSound(const std::string& id) override {
        calls.push_back("getSound " + id);
        return std::make_shared<platform::Sound>();
    }
};

// Each test gets a headless app, a fresh scratch folder and a factory that makes the catalogue. It
// also gets valid headers for one picture and two sounds, and a manifest that also lists two
// broken entries and an id containing a colon.
class AssetsTest : public testing::Test {
protected:
    void SetUp() override {
        Assets::setDefaultLibraryFactory([] { return std::make_shared<DefaultAssetLibrary>(); });
        test::writeFile("img/menu.png", test::pngHeader(8, 8));
        test::writeFile("audio/jump01.wav", test::wavHeader());
        test::writeFile("audio/theme.wav", test::wavHeader());
        // img/broken.png and audio/broken.wav are catalogued, but no file is written for either.
        test::writeFile("manifest", writeManifest({{"img/menu.png", "img/menu.png", "IMAGE"},
                                                   {"img/broken.png", "img/broken.png", "IMAGE"},
                                                   {"audio/jump01.wav", "audio/jump01.wav", "SOUND"},
                                                   {"audio/theme.wav", "audio/theme.wav", "MUSIC"},
                                                   {"audio/broken.wav", "audio/broken.wav", "SOUND"},
                                                   {"a:b", "img/menu.png", "IMAGE"}}));
    }
    // Clears the factory so it does not carry over into later tests.
    void TearDown() override { Assets::setDefaultLibraryFactory(nullptr); }

    // Registers a new RecordingLibrary under name and returns it so its calls can be inspected.
    std::shared_ptr<RecordingLibrary> registerRecording(const std::string& name) {
        auto library = std::make_shared<RecordingLibrary>();
        Assets::registerLibrary(name, library);
        return library;
    }

    platform::HeadlessApp app;
    test::ScratchDirectory scratch;
};

// Only the text before the first colon picks the library, and the rest goes to that library whole.
// "served" and ":served" both reach "default" as "served", while "lib:a:b" reaches "lib" as "a:b".
// Each lookup asks exists, then isLocal, then the getter.
TEST_F(AssetsTest, ThePrefixBeforeTheFirstColonNamesTheLibrary) {
    Assets::initialize();
    // Registered after initialize, so lookups under "default" now reach this library instead of
    // the catalogue.
    auto recording = registerRecording("default");
    auto other = registerRecording("lib");
    Assets::getBitmapData("served", false);
    Assets::getBitmapData(":served", false);
    Assets::getSound("lib:a:b", false);
    const std::vector<std::string> toDefault = {"exists served IMAGE", "isLocal served", "getBitmapData served",
                                                "exists served IMAGE", "isLocal served", "getBitmapData served"};
    EXPECT_EQ(recording->calls, toDefault);
    EXPECT_EQ(other->calls, (std::vector<std::string>{"exists a:b SOUND", "isLocal a:b", "getSound a:b"}));
}

// The first lookup builds the catalogue through the factory. A later initialize does not build it
// again, so made stays 1.
TEST_F(AssetsTest, LookupsMakeTheCatalogueFirst) {
    int made = 0;
    Assets::setDefaultLibraryFactory([&made] {
        ++made;
        return std::make_shared<DefaultAssetLibrary>();
    });
    const auto picture = Assets::getBitmapData("img/menu.png");
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->hasImage());
    Assets::initialize();
    Assets::getSound("audio/jump01.wav");
    EXPECT_EQ(made, 1);
}

// An initialize without a factory registers no default library, so the lookup warns and returns
// null. It is not remembered: once a factory is set, initialize builds the catalogue exactly once.
TEST_F(AssetsTest, AnInitializeBeforeTheFactoryIsSetDoesNotCount) {
    Assets::setDefaultLibraryFactory(nullptr);
    testing::internal::CaptureStdout();
    Assets::initialize();
    EXPECT_EQ(Assets::getBitmapData("img/menu.png"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Assets:152: [platform.Assets] There is no asset library named \"\"\n");
    int made = 0;
    Assets::setDefaultLibraryFactory([&made] {
        ++made;
        return std::make_shared<DefaultAssetLibrary>();
    });
    Assets::initialize();
    Assets::getSound("audio/jump01.wav");
    EXPECT_EQ(made, 1);
}

struct WarningCase {
    bool picture;
    std::string id;
    std::string line;
};

// Each failed request prints exactly one warning and returns null. An unknown prefix is named as a
// missing library. A known library that lacks the id, or holds it as the other kind, is reported
// with the kind asked for and the id as given, prefix included.
TEST_F(AssetsTest, UnservableRequestsWarnAndGiveNothing) {
    const WarningCase cases[] = {
        {true, "nolib:img/menu.png", "Assets:152: [platform.Assets] There is no asset library named \"nolib\"\n"},
        {true, "img/nothing.png", "Assets:146: [platform.Assets] There is no BitmapData asset with an ID of \"img/nothing.png\"\n"},
        {true, "default:img/nothing.png",
         "Assets:146: [platform.Assets] There is no BitmapData asset with an ID of \"default:img/nothing.png\"\n"},
        {true, "audio/jump01.wav", "Assets:146: [platform.Assets] There is no BitmapData asset with an ID of \"audio/jump01.wav\"\n"},
        // A catalogued id with a colon cannot be reached by its plain text.
        {true, "a:b", "Assets:152: [platform.Assets] There is no asset library named \"a\"\n"},
        {false, "nolib:audio/jump01.wav", "Assets:505: [platform.Assets] There is no asset library named \"nolib\"\n"},
        {false, "audio/nothing.wav", "Assets:499: [platform.Assets] There is no Sound asset with an ID of \"audio/nothing.wav\"\n"},
        {false, "img/menu.png", "Assets:499: [platform.Assets] There is no Sound asset with an ID of \"img/menu.png\"\n"},
    };
    for (const WarningCase& c : cases) {
        testing::internal::CaptureStdout();
        const bool none = c.picture ? Assets::getBitmapData(c.id) == nullptr : Assets::getSound(c.id) == nullptr;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line) << c.id;
        EXPECT_TRUE(none) << c.id;
    }
}

// A non-local asset is neither fetched nor warned about: the calls stop after isLocal and nothing
// is printed.
TEST_F(AssetsTest, ALibraryThatIsNotLocalServesNothing) {
    Assets::initialize();
    auto recording = registerRecording("slow");
    recording->local = false;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Assets::getBitmapData("slow:served"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(recording->calls, (std::vector<std::string>{"exists served IMAGE", "isLocal served"}));
}

// An entry typed MUSIC comes back from getSound flagged as music, and one typed SOUND does not.
TEST_F(AssetsTest, MusicIsServedAsASoundWithTheMusicFlag) {
    const auto theme = Assets::getSound("audio/theme.wav");
    ASSERT_TRUE(theme);
    EXPECT_TRUE(theme->isMusic());
    EXPECT_FALSE(Assets::getSound("audio/jump01.wav")->isMusic());
}

// Cache hits return the same objects even after the files have been deleted.
TEST_F(AssetsTest, AValidPictureOrSoundIsServedFromTheCache) {
    const auto picture = Assets::getBitmapData("img/menu.png");
    const auto sound = Assets::getSound("audio/jump01.wav");
    // The files are gone: only the cache can serve them now.
    std::filesystem::remove("img/menu.png");
    std::filesystem::remove("audio/jump01.wav");
    EXPECT_EQ(Assets::getBitmapData("img/menu.png"), picture);
    EXPECT_EQ(Assets::getSound("audio/jump01.wav"), sound);
    EXPECT_EQ(Assets::cache().bitmapData.at("img/menu.png"), picture);
    // The cache is by full id: another spelling reads the file again.
    const auto other = Assets::getBitmapData(":img/menu.png");
    ASSERT_TRUE(other);
    EXPECT_NE(other, picture);
    EXPECT_FALSE(other->hasImage());
}

// Failed loads are stored but count as invalid. A picture without image data is read again once
// its file exists, and a sound that failed loads again, printing its error each time.
TEST_F(AssetsTest, APictureWithoutDataOrASoundWithoutNativeSoundIsReadAgain) {
    const auto picture = Assets::getBitmapData("img/broken.png");
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->hasImage());
    EXPECT_EQ(Assets::cache().bitmapData.at("img/broken.png"), picture);  // stored all the same
    test::writeFile("img/broken.png", test::pngHeader(2, 3));
    const auto again = Assets::getBitmapData("img/broken.png");
    EXPECT_NE(again, picture);
    EXPECT_TRUE(again->hasImage());

    testing::internal::CaptureStdout();
    const auto sound = Assets::getSound("audio/broken.wav");
    const auto soundAgain = Assets::getSound("audio/broken.wav");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Sound:100: Error: Could not load \"audio/broken.wav\"\n"
                                                      "Sound:100: Error: Could not load \"audio/broken.wav\"\n");
    EXPECT_NE(sound, soundAgain);
}

// Passing false as the second argument skips the cache both for reading and for storing. With the
// cache disabled, plain lookups neither store nor reuse.
TEST_F(AssetsTest, TheCacheCanBeBypassedOrDisabled) {
    const auto first = Assets::getBitmapData("img/menu.png", false);
    EXPECT_TRUE(Assets::cache().bitmapData.empty());
    EXPECT_NE(Assets::getBitmapData("img/menu.png", false), first);
    Assets::cache().enabled = false;
    const auto uncached = Assets::getBitmapData("img/menu.png");
    EXPECT_NE(Assets::getBitmapData("img/menu.png"), uncached);
    EXPECT_TRUE(Assets::cache().bitmapData.empty());
}

// Only an event named "change" from a library clears the picture, sound and font caches and
// reaches the dispatcher's listeners. Any other name leaves the cache as it was.
TEST_F(AssetsTest, ChangeFromALibraryEmptiesTheCacheAndIsDispatched) {
    int changes = 0;
    Assets::dispatcher().addEventListener("change", platform::Listener([&](platform::Event& event) {
                                              EXPECT_EQ(event.type(), "change");
                                              ++changes;
                                          }));
    const auto picture = Assets::getBitmapData("img/menu.png");
    Assets::getSound("audio/jump01.wav");
    // Plants a font entry to show that the font cache is cleared too.
    Assets::cache().font["f"] = nullptr;
    auto library = Assets::getLibrary("default");
    ASSERT_TRUE(library && library->eventCallback);

    library->eventCallback(*library, "other");
    EXPECT_EQ(changes, 0);
    // The one cached picture is still there after the other event.
    EXPECT_EQ(Assets::cache().bitmapData.size(), 1u);

    library->eventCallback(*library, "change");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(Assets::cache().bitmapData.empty());
    EXPECT_TRUE(Assets::cache().sound.empty());
    EXPECT_TRUE(Assets::cache().font.empty());
    EXPECT_NE(Assets::getBitmapData("img/menu.png"), picture);
}

// Library names match exactly, case included, and the empty name resolves to the "default"
// library.
TEST_F(AssetsTest, LibrariesAreFoundByNameAndTheEmptyNameIsDefault) {
    Assets::initialize();
    auto library = Assets::getLibrary("default");
    EXPECT_NE(std::dynamic_pointer_cast<DefaultAssetLibrary>(library), nullptr);
    EXPECT_EQ(Assets::getLibrary(""), library);
    EXPECT_EQ(Assets::getLibrary("Default"), nullptr);
}

}  // namespace
