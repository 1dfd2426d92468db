// The catalogue's lookups: the kind rules of exists, list, the getters and
// the load family, over real files read by the headless back end.
#include <gtest/gtest.h>

#include <set>

#include "platform/Error.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/media/BitmapData.h"
#include "platform/media/Sound.h"
#include "platform/text/Font.h"
#include "platform/utils/ByteArray.h"
#include "shell/DefaultAssetLibrary.h"
#include "shell/manifest/ManifestWriter.h"
#include "tests/shell/ShellTestSupport.h"

using namespace quolm;
using platform::AssetType;

namespace {

// Every kind the tests walk. SetUp gives each one a catalogue id "kind/<name>" whose file under
// "files/" is never written. accepted returns the whole array when no kind or BINARY is asked for,
// so a kind added here joins both the manifest and the exists table.
constexpr AssetType kKinds[] = {AssetType::BINARY, AssetType::FONT,  AssetType::IMAGE,
                                AssetType::MOVIE_CLIP, AssetType::MUSIC, AssetType::SOUND,
                                AssetType::TEMPLATE, AssetType::TEXT};

// One id per kind ("kind/IMAGE" ...), real files for the getters, and an id
// whose kind name is unknown last (it stops the load after its path).
class CatalogueTest : public testing::Test {
protected:
    // The data files are written first and the manifest last, then the catalogue is built, since
    // its constructor reads "manifest" straight away. img/missing.png, audio/missing.wav,
    // text/missing.txt, fonts/pixel.ttf and the files under "files/" are catalogued but never
    // written.
    void SetUp() override {
        // 810 by 520 is the size PicturesAreDecodedFromTheirFile reads back from the decoded
        // picture.
        test::writeFile("img/menu.png", test::pngHeader(810, 520));
        test::writeFile("audio/jump01.wav", test::wavHeader());
        test::writeFile("audio/theme.wav", test::wavHeader());
        test::writeFile("text/empty.txt", "");
        // Seven bytes, the two-byte é counted twice, which is the length BytesAndTexts expects
        // from getBytes.
        test::writeFile("text/hello.txt", "h\xC3\xA9llo\n");
        std::vector<ManifestEntry> entries;
        for (AssetType kind : kKinds) {
            const std::string name = platform::assetTypeName(kind);
            entries.push_back({"kind/" + name, "files/" + name, name});
        }
        entries.push_back({"img/menu.png", "img/menu.png", "IMAGE"});
        entries.push_back({"img/missing.png", "img/missing.png", "IMAGE"});
        entries.push_back({"audio/jump01.wav", "audio/jump01.wav", "SOUND"});
        // theme.wav is stored as MUSIC and jump01.wav as SOUND over the same kind of file, so the
        // two differ only in the music flag their Sound carries.
        entries.push_back({"audio/theme.wav", "audio/theme.wav", "MUSIC"});
        entries.push_back({"audio/missing.wav", "audio/missing.wav", "SOUND"});
        entries.push_back({"text/empty.txt", "text/empty.txt", "TEXT"});
        entries.push_back({"text/hello.txt", "text/hello.txt", "TEXT"});
        entries.push_back({"text/missing.txt", "text/missing.txt", "TEXT"});
        entries.push_back({"fonts/pixel.ttf", "fonts/pixel.ttf", "FONT"});
        // Placed last because an unknown kind ends the load after storing its path: every entry
        // above is fully stored, and "kindless" gets a path but no kind.
        entries.push_back({"kindless", "files/kindless", "PICTURE"});
        test::writeFile("manifest", writeManifest(entries));
        // The unknown kind makes the constructor print a warning; capturing and discarding stdout
        // keeps it out of the test output.
        testing::internal::CaptureStdout();
        library = std::make_unique<DefaultAssetLibrary>();
        testing::internal::GetCapturedStdout();
    }

    // Members are built in this order and destroyed in reverse, so the catalogue goes before the
    // scratch directory and the app it was built under.
    platform::HeadlessApp app;
    test::ScratchDirectory scratch;
    std::unique_ptr<DefaultAssetLibrary> library;
};

// Which stored kinds each requested kind accepts; none accepts all eight.
std::set<AssetType> accepted(std::optional<AssetType> requested) {
    // No kind and BINARY both accept all eight. SOUND and MUSIC each accept the pair, so asking
    // for SOUND also finds "kind/MUSIC". TEXT also accepts a BINARY entry. Any other kind, IMAGE
    // say, accepts only itself.
    if (!requested || *requested == AssetType::BINARY) return {std::begin(kKinds), std::end(kKinds)};
    switch (*requested) {
        case AssetType::MUSIC:
        case AssetType::SOUND: return {AssetType::MUSIC, AssetType::SOUND};
        case AssetType::TEXT: return {AssetType::TEXT, AssetType::BINARY};
        default: return {*requested};
    }
}

TEST_F(CatalogueTest, ExistsFollowsTheKindTable) {
    // Nine requests, none first and then each kind, each checked against all eight stored ids: 72
    // cases, each reported with its stored and requested kind names.
    std::vector<std::optional<AssetType>> requests = {std::nullopt};
    requests.insert(requests.end(), std::begin(kKinds), std::end(kKinds));
    for (const auto& requested : requests) {
        const auto accepts = accepted(requested);
        for (AssetType stored : kKinds) {
            const std::string id = std::string("kind/") + platform::assetTypeName(stored);
            EXPECT_EQ(library->exists(id, requested), accepts.count(stored) == 1)
                << "stored " << platform::assetTypeName(stored) << ", requested "
                << (requested ? platform::assetTypeName(*requested) : "none");
        }
        // No kind, or not catalogued at all: false whatever is asked.
        EXPECT_FALSE(library->exists("kindless", requested));
        EXPECT_FALSE(library->exists("nothing", requested));
    }
}

TEST_F(CatalogueTest, AnUnknownKindKeepsThePathOnly) {
    // The path was stored before the kind failed to parse, so getPath finds it while the type map
    // has no key for it.
    EXPECT_EQ(library->getPath("kindless"), "files/kindless");
    EXPECT_EQ(library->type.count("kindless"), 0u);
    EXPECT_EQ(library->getPath("nothing"), std::nullopt);
    // isLocal answers true even for an id the catalogue lacks or one without a kind, so it says
    // nothing about whether an asset exists.
    EXPECT_TRUE(library->isLocal("nothing", AssetType::IMAGE));
    EXPECT_TRUE(library->isLocal("kindless", std::nullopt));
}

TEST_F(CatalogueTest, ListGivesTheAcceptedIds) {
    const auto all = library->list(std::nullopt);
    // Listing follows the type map, not the path map: 17 typed ids (eight kind ids and nine named
    // files), with "kindless" left out because it has only a path.
    EXPECT_EQ(all.size(), library->type.size());
    // BINARY gives the same vector, order included, as asking for no kind.
    EXPECT_EQ(library->list(AssetType::BINARY), all);
    for (const auto& id : all) EXPECT_NE(id, "kindless");

    const auto sounds = library->list(AssetType::SOUND);
    // Compared as sets, so only membership counts, not the order list returns; the missing file is
    // listed like the others.
    const std::set<std::string> soundSet(sounds.begin(), sounds.end());
    EXPECT_EQ(soundSet, (std::set<std::string>{"kind/MUSIC", "kind/SOUND", "audio/jump01.wav",
                                               "audio/theme.wav", "audio/missing.wav"}));
    const auto texts = library->list(AssetType::TEXT);
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()),
              (std::set<std::string>{"kind/TEXT", "kind/BINARY", "text/empty.txt", "text/hello.txt",
                                     "text/missing.txt"}));
    // A kind accepted only by itself lists exactly its one id, here compared as a vector.
    EXPECT_EQ(library->list(AssetType::TEMPLATE), std::vector<std::string>{"kind/TEMPLATE"});
}

TEST_F(CatalogueTest, PicturesAreDecodedFromTheirFile) {
    // Capturing around both decodes shows that a missing image file prints nothing, unlike a sound
    // that fails to load.
    testing::internal::CaptureStdout();
    const auto menu = library->getBitmapData("img/menu.png");
    const auto missing = library->getBitmapData("img/missing.png");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->hasImage());
    EXPECT_EQ(menu->width(), 810);
    EXPECT_EQ(menu->height(), 520);
    // A file that cannot be decoded still gives a picture, one without data.
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->hasImage());
    // Nothing is kept: every call reads the file into a new picture.
    EXPECT_NE(library->getBitmapData("img/menu.png"), menu);
}

TEST_F(CatalogueTest, SoundsCarryTheMusicFlagOfTheirKind) {
    const auto effect = library->getSound("audio/jump01.wav");
    const auto music = library->getSound("audio/theme.wav");
    // For getSound the music flag comes from the stored kind, while getMusic gives a music sound
    // even for jump01.wav, stored as SOUND.
    EXPECT_FALSE(effect->isMusic());
    EXPECT_TRUE(music->isMusic());
    EXPECT_TRUE(library->getMusic("audio/jump01.wav")->isMusic());
    EXPECT_TRUE(library->getMusic("audio/theme.wav")->isMusic());
    // A file that loads gets a non-null native handle, and url is the catalogued path.
    EXPECT_NE(effect->nativeHandle(), nullptr);
    EXPECT_EQ(effect->url(), "audio/jump01.wav");
}

TEST_F(CatalogueTest, AnUnloadableSoundIsReturnedWithTheLoaderLine) {
    testing::internal::CaptureStdout();
    const auto sound = library->getSound("audio/missing.wav");
    // A failed sound prints the loader's error line, yet the Sound is still handed back with a
    // null native handle rather than as null.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Sound:100: Error: Could not load \"audio/missing.wav\"\n");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->nativeHandle(), nullptr);
}

TEST_F(CatalogueTest, APathWithANulByteNamesNoFileThoughItsStartDoes) {
    // Built with an explicit length because a literal containing \0 would end at the NUL; the five
    // bytes make each path run past a real file's name.
    const std::string tail("\0junk", 5);
    // The manifest is replaced and a second catalogue, cut, reads it; the fixture's library keeps
    // what it read in SetUp.
    test::writeFile("manifest", writeManifest({{"audio/error.wav", "audio/jump01.wav" + tail, "SOUND"},
                                               {"img/cut.png", "img/menu.png" + tail, "IMAGE"},
                                               {"text/cut.txt", "text/hello.txt" + tail, "TEXT"}}));
    testing::internal::CaptureStdout();
    // Construction is inside the capture, so the expected output also shows this manifest loads
    // without a warning.
    DefaultAssetLibrary cut;
    const auto sound = cut.getSound("audio/error.wav");
    const auto picture = cut.getBitmapData("img/cut.png");
    const auto bytes = cut.getBytes("text/cut.txt");
    // The path is handed on whole, in the loader's line too.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Sound:100: Error: Could not load \"audio/jump01.wav" + tail + "\"\n");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->nativeHandle(), nullptr);
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->hasImage());
    // getBytes gives null for a file it cannot read, where the sound and picture getters still
    // return objects.
    EXPECT_EQ(bytes, nullptr);
}

TEST_F(CatalogueTest, BytesAndTexts) {
    EXPECT_EQ(library->getText("text/hello.txt"), "h\xC3\xA9llo\n");
    // An empty file is an empty text, not nullopt; only an unreadable file gives nullopt.
    EXPECT_EQ(library->getText("text/empty.txt"), "");
    EXPECT_EQ(library->getText("text/missing.txt"), std::nullopt);
    const auto bytes = library->getBytes("text/hello.txt");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->length(), 7);
    EXPECT_EQ(bytes->position(), 0);
    EXPECT_EQ(library->getBytes("text/missing.txt"), nullptr);
}

TEST_F(CatalogueTest, FontsAreNamedAfterTheirPathAndReadNothing) {
    const auto font = library->getFont("fonts/pixel.ttf");
    // fonts/pixel.ttf was never written, yet the font comes back named after its path, so getFont
    // opens no file.
    EXPECT_EQ(font->fontName(), "fonts/pixel.ttf");
    EXPECT_EQ(font->fontStyle(), platform::FontStyle::REGULAR);
    EXPECT_EQ(font->fontType(), platform::FontType::EMBEDDED);
    // Even an id stored as MOVIE_CLIP gives a null clip.
    EXPECT_EQ(library->getMovieClip("kind/MOVIE_CLIP"), nullptr);
}

TEST_F(CatalogueTest, LoadsCallTheirHandlerOnceBeforeReturning) {
    int calls = 0;
    std::shared_ptr<platform::BitmapData> picture;
    library->loadBitmapData("img/menu.png", [&](std::shared_ptr<platform::BitmapData> p) {
        ++calls;
        picture = std::move(p);
    });
    // calls is 1 right after the call returns, so the handler ran synchronously, exactly once.
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->hasImage());

    std::vector<std::string> got;
    library->loadBytes("text/hello.txt", [&](std::shared_ptr<platform::ByteArray> b) {
        // got collects one entry per handler in call order, so the expected vector also shows each
        // handler had run before its load returned.
        got.push_back(b ? "bytes " + std::to_string(b->length()) : "none");
    });
    library->loadBytes("text/missing.txt", [&](std::shared_ptr<platform::ByteArray> b) {
        got.push_back(b ? "bytes" : "none");
    });
    library->loadText("text/hello.txt", [&](std::optional<std::string> t) { got.push_back(t.value_or("none")); });
    library->loadText("text/empty.txt", [&](std::optional<std::string> t) { got.push_back("[" + t.value_or("none") + "]"); });
    library->loadText("text/missing.txt", [&](std::optional<std::string> t) { got.push_back(t.value_or("none")); });
    library->loadFont("fonts/pixel.ttf", [&](std::shared_ptr<platform::Font> f) { got.push_back(f->fontName()); });
    library->loadSound("audio/theme.wav", [&](std::shared_ptr<platform::Sound> s) {
        got.push_back(s->isMusic() ? "music" : "effect");
    });
    library->loadSound("audio/jump01.wav", [&](std::shared_ptr<platform::Sound> s) {
        got.push_back(s->isMusic() ? "music" : "effect");
    });
    // loadMusic, like getMusic, gives a music sound for jump01.wav although it is stored as SOUND.
    library->loadMusic("audio/jump01.wav", [&](std::shared_ptr<platform::Sound> s) {
        got.push_back(s->isMusic() ? "music" : "effect");
    });
    library->loadMovieClip("kind/MOVIE_CLIP", [&](std::shared_ptr<platform::MovieClip> m) {
        got.push_back(m ? "clip" : "none");
    });
    // load hands the handler the library itself as an AssetLibrary reference, checked here by
    // address.
    library->load([&](platform::AssetLibrary& self) { got.push_back(&self == library.get() ? "self" : "other"); });
    EXPECT_EQ(got, (std::vector<std::string>{"bytes 7", "none", "h\xC3\xA9llo\n", "[]", "none", "fonts/pixel.ttf",
                                             "music", "effect", "music", "none", "self"}));
}

// Counts the virtual calls between operations.
class CountingCatalogue : public DefaultAssetLibrary {
public:
    std::vector<std::string> calls;
    // Each override records its name and id and then forwards to the base, so calls shows which
    // virtual operations the base's other methods go through.
    std::shared_ptr<platform::BitmapData> getBitmapData(const std::string& id) override {
        calls.push_back("getBitmapData " + id);
        return DefaultAssetLibrary::getBitmapData(id);
    }
    std::shared_ptr<platform::ByteArray> getBytes(const std::string& id) override {
        calls.push_back("getBytes " + id);
        return DefaultAssetLibrary::getBytes(id);
    }
    std::shared_ptr<platform::Sound> getSound(const std::string& id) override {
        calls.push_back("getSound " + id);
        return DefaultAssetLibrary::getSound(id);
    }
    void loadBytes(const std::string& id, Handler<std::shared_ptr<platform::ByteArray>> handler) override {
        calls.push_back("loadBytes " + id);
        DefaultAssetLibrary::loadBytes(id, std::move(handler));
    }
};

// Gives what() of a platform::Error thrown by call, or "(no failure)"; any other exception passes
// through to the test.
std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const platform::Error& failure) {
        return failure.what();
    }
    return "(no failure)";
}

TEST_F(CatalogueTest, AMissingHandlerFailsAfterTheLookup) {
    CountingCatalogue counting;
    // A null handler throws platform::Error with "Null Function Pointer"; the calls list below
    // shows the lookup had already run when the handler was checked.
    EXPECT_EQ(failureOf([&] { counting.loadBitmapData("img/menu.png", nullptr); }), "Null Function Pointer");
    EXPECT_EQ(failureOf([&] { counting.loadSound("audio/jump01.wav", nullptr); }), "Null Function Pointer");
    EXPECT_EQ(failureOf([&] { counting.loadText("text/hello.txt", nullptr); }), "Null Function Pointer");
    // loadBytes of a missing file still calls getBytes before the null handler fails.
    EXPECT_EQ(failureOf([&] { counting.loadBytes("text/missing.txt", nullptr); }), "Null Function Pointer");
    EXPECT_EQ(failureOf([&] { counting.loadFont("fonts/pixel.ttf", nullptr); }), "Null Function Pointer");
    EXPECT_EQ(failureOf([&] { counting.loadMusic("audio/theme.wav", nullptr); }), "Null Function Pointer");
    EXPECT_EQ(failureOf([&] { counting.loadMovieClip("kind/MOVIE_CLIP", nullptr); }), "Null Function Pointer");
    // loadFont, loadMusic, loadMovieClip and load add nothing to calls, so none of them reaches
    // the four overridden operations.
    EXPECT_EQ(failureOf([&] { counting.load(nullptr); }), "Null Function Pointer");
    // Each getter ran first, through the virtual operation; loadText went
    // through loadBytes.
    EXPECT_EQ(counting.calls, (std::vector<std::string>{"getBitmapData img/menu.png", "getSound audio/jump01.wav",
                                                        "loadBytes text/hello.txt", "getBytes text/hello.txt",
                                                        "loadBytes text/missing.txt", "getBytes text/missing.txt"}));
}

TEST_F(CatalogueTest, GetTextGoesThroughGetBytes) {
    CountingCatalogue counting;
    // getText reaches the overridden getBytes, and loadText reaches it through loadBytes, so an
    // override of getBytes changes all three.
    EXPECT_EQ(counting.getText("text/hello.txt"), "h\xC3\xA9llo\n");
    std::optional<std::string> text;
    counting.loadText("text/empty.txt", [&](std::optional<std::string> t) { text = t; });
    EXPECT_EQ(text, "");
    EXPECT_EQ(counting.calls, (std::vector<std::string>{"getBytes text/hello.txt", "loadBytes text/empty.txt",
                                                        "getBytes text/empty.txt"}));
}

}  // namespace
