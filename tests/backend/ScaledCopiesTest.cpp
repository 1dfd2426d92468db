// The CPU path's copies of stretched pictures, frame by frame under the
// tests' X server: one copy per picture and size, made again when the size
// changes, freed with the picture or once it goes undrawn, and drawing the
// very frame the picture itself draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/events/Listener.h"
#include "platform/media/BitmapData.h"
#include "platform/system/Lib.h"
#include "platform/system/Runtime.h"
#include "tests/backend/LimeLibrary.h"
#include "tests/backend/TestFiles.h"
#include "tests/backend/XServer.h"

using namespace platform;
using namespace backendtest;

namespace {

struct Copies {
    int made = 0;
    int kept = 0;
    bool operator==(const Copies&) const = default;
};

void PrintTo(const Copies& c, std::ostream* out) { *out << "made " << c.made << ", kept " << c.kept; }

std::vector<uint32_t> lastFrame() {
    int width = 0, height = 0;
    const uint32_t* pixels = testEntries().frame(&width, &height);
    if (pixels == nullptr) return {};
    return {pixels, pixels + static_cast<size_t>(width) * height};
}

}  // namespace

TEST(ScaledCopies, OnePerPictureAndSizeDrawingWhatThePictureDraws) {
    ASSERT_TRUE(startXServer());
    ASSERT_TRUE(loadLime());
    const std::string folder = tempFolder("scaled");
    // An opaque background with a different colour in every pixel, and a
    // translucent glow.
    std::vector<uint32_t> tiles(40 * 30);
    for (int i = 0; i < 40 * 30; ++i) tiles[i] = 0xFF000000u | (i % 40 * 6) << 16 | (i / 40 * 8) << 8 | (i * 37 & 0xFF);
    writePicture(folder + "/background.png", 40, 30, tiles);
    std::vector<uint32_t> spot(16 * 16);
    for (int i = 0; i < 256; ++i) spot[i] = static_cast<uint32_t>(i * 7 % 256) << 24 | 0xFFCC00;
    writePicture(folder + "/glow.png", 16, 16, spot);

    setenv("LIME_RENDERER", "cpu", 1);
    Runtime::reset();
    testEntries().capture(1);
    // The memory of a copy is mapped on a thread of its own, so copies come
    // a few frames after their size settles: each step waits for its sign.
    std::vector<Copies> seen;  // seen[k]: after k frames drawn
    size_t copied = 0, resized = 0, recopied = 0, released = 0, dropped = 0, forgotten = 0;
    std::vector<uint32_t> fromPictures, fromCopies;
    std::shared_ptr<Bitmap> background, glow, smallGlow;
    Lib::create(
        [&] {
            Stage& stage = *Runtime::stage();
            // Stretched past the frame's bottom, as the game's backgrounds are.
            background = std::make_shared<Bitmap>(BitmapData::load(folder + "/background.png", 0));
            background->setWidth(200);
            background->setHeight(160);
            stage.addChild(background);
            // One picture at two sizes in each frame: the first size keeps the copy.
            auto glowPicture = BitmapData::load(folder + "/glow.png", 0);
            glow = std::make_shared<Bitmap>(glowPicture, PixelSnapping::AUTO, true);
            glow->setMatrix(Matrix(3.3, 0, 0, 3.3, 13, 7));
            stage.addChild(glow);
            smallGlow = std::make_shared<Bitmap>(glowPicture, PixelSnapping::AUTO, true);
            smallGlow->setMatrix(Matrix(2, 0, 0, 2.5, 120, 90));
            stage.addChild(smallGlow);
            stage.addEventListener(Event::ENTER_FRAME, Listener([&](Event&) {
                                       Copies now;
                                       testEntries().scaledCopies(&now.made, &now.kept);
                                       seen.push_back(now);
                                       const size_t drawn = seen.size() - 1;
                                       // The first frame draws from the pictures themselves.
                                       if (drawn == 1) fromPictures = lastFrame();
                                       if (copied == 0 && now.made == 2) {
                                           copied = drawn;
                                           fromCopies = lastFrame();
                                       } else if (copied != 0 && resized == 0 && drawn == copied + 10) {
                                           resized = drawn;
                                           background->setWidth(150);
                                       } else if (resized != 0 && recopied == 0 && now.made == 3) {
                                           recopied = drawn;
                                           released = drawn;
                                           stage.removeChild(glow);
                                           stage.removeChild(smallGlow);
                                           glow.reset();
                                           smallGlow.reset();
                                       } else if (released != 0 && dropped == 0 && drawn == released + 1) {
                                           dropped = drawn;
                                           stage.removeChild(background);
                                       } else if (dropped != 0 && forgotten == 0 && now.kept == 0) {
                                           forgotten = drawn;
                                       }
                                       if (forgotten != 0 || drawn == 600) Lib::close();
                                   }));
        },
        200, 150, 60.0, 0x000000, Lib::BORDERLESS | Lib::HARDWARE, "Scaled copies");
    testEntries().capture(0);
    Runtime::reset();
    unsetenv("LIME_RENDERER");

    ASSERT_NE(copied, 0u) << "no copies made";
    EXPECT_EQ(seen[1], (Copies{0, 0})) << "the first frame at a size draws from the pictures";
    EXPECT_EQ(seen[copied], (Copies{2, 2})) << "one copy for each picture, the glow at its first size";
    EXPECT_EQ(seen[resized], (Copies{2, 2})) << "the same sizes keep their copies";
    ASSERT_NE(recopied, 0u) << "no copy made at the new size";
    EXPECT_EQ(seen[recopied], (Copies{3, 2})) << "a new size: copied anew, in place of the old";
    EXPECT_EQ(seen[released + 1], (Copies{3, 1})) << "the glow's picture is gone, its copy with it";
    ASSERT_NE(forgotten, 0u) << "the background off the stage kept its copy";
    EXPECT_EQ(seen[forgotten - 1], (Copies{3, 1})) << "it keeps it for a second";
    EXPECT_EQ(forgotten - dropped, 61u) << "a second's frames after it was last drawn";

    ASSERT_EQ(fromPictures.size(), 200u * 150u);
    ASSERT_EQ(fromCopies.size(), fromPictures.size());
    int differ = 0;
    for (size_t i = 0; i < fromPictures.size(); ++i) differ += fromPictures[i] != fromCopies[i] ? 1 : 0;
    EXPECT_EQ(differ, 0) << "pixels that differ between the frame drawn from the pictures and from the copies";
    // Really drawn: the background's first pixel, and at (39, 33) the glow's
    // pixel (8, 8), yellow at 72 %, over the background's (7, 6), red 42.
    EXPECT_EQ(fromCopies[0] & 0xFFFFFF, tiles[0] & 0xFFFFFF);
    EXPECT_GT(fromCopies[33 * 200 + 39] >> 16 & 0xFF, 120u);
}
