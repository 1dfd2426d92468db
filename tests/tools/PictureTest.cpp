// PictureTest.cpp — every picture decodes at the size the game lays it out
// at; the overlays leave the tunnel visible; the menu's tiles sit exactly
// on the click areas with the score strip left free; the backgrounds are
// dark and soft enough for their level's arcs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/tools/BackEndLoader.h"
#include "tests/tools/GeneratedFolder.h"

namespace quolm::tooltest {
namespace {

struct Rgb {
    double r, g, b;
};

Rgb rgbOf(const Picture& p, int x, int y) {
    const std::uint8_t* px = p.at(x, y);
    return {static_cast<double>(px[0]), static_cast<double>(px[1]), static_cast<double>(px[2])};
}

double distance(const Rgb& a, const Rgb& b) { return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)); }

double luma(const Rgb& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

Rgb hexColour(unsigned rgb) { return {static_cast<double>((rgb >> 16) & 0xFF), static_cast<double>((rgb >> 8) & 0xFF), static_cast<double>(rgb & 0xFF)}; }

Picture load(const std::string& id) { return readPicture(generatedFolder() / id); }

// Level colours; index 0 is the first run.
const unsigned kLevelColours[] = {0x0000FF, 0x00FF00, 0xC0FF00, 0xE9FE00, 0xFCFF00, 0xFF9000, 0xFF0000};

std::string backgroundId(int level) { return level == 0 ? "img/bgt.jpg" : "img/bgt" + std::to_string(level) + ".jpg"; }

TEST(GeneratedPictures, DecodeAtTheSizesTheGameUses) {
    const struct {
        const char* id;
        int width;
        int height;
    } kCases[] = {
        {"img/menu.png", 810, 520}, {"img/help.png", 810, 520}, {"img/tr.png", 810, 520},
        {"img/bgt.jpg", 810, 530},  {"img/bgt1.jpg", 810, 530}, {"img/bgt2.jpg", 810, 530},
        {"img/bgt3.jpg", 810, 530}, {"img/bgt4.jpg", 810, 530}, {"img/bgt5.jpg", 810, 530},
        {"img/bgt6.jpg", 810, 530},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.id);
        const Picture p = load(c.id);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        // And as the game gets them from the back end, which sizes them from their headers.
        int width = 0, height = 0;
        ASSERT_TRUE(backEndPictureSize(generatedFolder() / c.id, width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

double opacity(const Picture& p, int x, int y) { return p.at(x, y)[3] / 255.0; }

// Share of pixels in a box that are fully transparent.
double clearShare(const Picture& p, int x0, int y0, int x1, int y1) {
    int clear = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) clear += p.at(x, y)[3] == 0;
    return static_cast<double>(clear) / ((x1 - x0) * (y1 - y0));
}

TEST(GeneratedPictures, HelpOverlayLeavesTheBallsPathClearAndItsPanelTranslucent) {
    const Picture help = load("img/help.png");
    // The ball bounces around x 378..432 below y 350: nothing covers it.
    EXPECT_EQ(clearShare(help, 360, 360, 450, 520), 1.0);
    // Most of the picture lets the tunnel through.
    EXPECT_GT(clearShare(help, 0, 0, 810, 520), 0.4);
    // The text panel darkens the tunnel behind it without hiding it.
    const double panel = opacity(help, 200, 120);
    EXPECT_GT(panel, 0.5);
    EXPECT_LT(panel, 0.95);
}

TEST(GeneratedPictures, StartOverlayIsSmallAndClearOverTheTunnelsCentre) {
    const Picture tr = load("img/tr.png");
    EXPECT_GT(clearShare(tr, 0, 0, 810, 520), 0.8);
    EXPECT_EQ(clearShare(tr, 355, 230, 455, 290), 1.0) << "the tunnel's centre at (405, 260) is covered";
    EXPECT_EQ(clearShare(tr, 360, 330, 450, 520), 1.0) << "the ball's path is covered";
    bool somethingShown = false;
    for (int y = 0; y < 520 && !somethingShown; ++y)
        for (int x = 0; x < 810 && !somethingShown; ++x) somethingShown = opacity(tr, x, y) > 0.5;
    EXPECT_TRUE(somethingShown);
}

// Each tile: its level and the card drawn on its click area (a 5-pixel
// gutter each side of every boundary line).
struct TileCase {
    int level;
    int x0, x1, y0, y1;
};
const TileCase kTiles[] = {
    {1, 8, 292, 64, 267},   {2, 302, 508, 64, 267},  {3, 518, 802, 64, 267},
    {4, 8, 293, 277, 480},  {5, 303, 508, 277, 480}, {6, 518, 802, 277, 480},
};

TEST(GeneratedMenu, EachTileIsFramedInItsLevelColourOnItsOwnClickArea) {
    const Picture menu = load("img/menu.png");
    for (const TileCase& t : kTiles) {
        SCOPED_TRACE("level " + std::to_string(t.level));
        const Rgb colour = hexColour(kLevelColours[t.level]);
        const int midX = (t.x0 + t.x1) / 2;
        const int midY = (t.y0 + t.y1) / 2;
        // The frame covers the card's first two pixels on all four sides.
        EXPECT_LT(distance(rgbOf(menu, t.x0 + 1, midY), colour), 60.0);
        EXPECT_LT(distance(rgbOf(menu, t.x1 - 2, midY), colour), 60.0);
        EXPECT_LT(distance(rgbOf(menu, midX, t.y0 + 1), colour), 60.0);
        EXPECT_LT(distance(rgbOf(menu, midX, t.y1 - 2), colour), 60.0);
        EXPECT_EQ(opacity(menu, midX, midY), 1.0);
    }
}

TEST(GeneratedMenu, NoTileReachesAcrossAClickBoundary) {
    const Picture menu = load("img/menu.png");
    auto dim = [&](int x, int y) {
        const std::uint8_t* p = menu.at(x, y);
        return std::max({p[0], p[1], p[2]}) < 140;
    };
    // Top row split at x 297 and 513, bottom row at 298 and 513.
    for (int y = 70; y < 262; ++y) {
        EXPECT_TRUE(dim(297, y)) << "x 297, y " << y;
        EXPECT_TRUE(dim(513, y)) << "x 513, y " << y;
    }
    for (int y = 283; y < 475; ++y) {
        EXPECT_TRUE(dim(298, y)) << "x 298, y " << y;
        EXPECT_TRUE(dim(513, y)) << "x 513, y " << y;
    }
    for (int x = 14; x < 796; ++x) EXPECT_TRUE(dim(x, 272)) << "y 272, x " << x;
}

TEST(GeneratedMenu, LeavesTheScoreStripQuietAndCoversTheStage) {
    const Picture menu = load("img/menu.png");
    // The game draws a 35-pixel bold score box from (370, 8).
    for (int y = 0; y < 56; ++y)
        for (int x = 370; x < 810; ++x) {
            const std::uint8_t* p = menu.at(x, y);
            ASSERT_LT(std::max({p[0], p[1], p[2]}), 60) << "at " << x << ", " << y;
        }
    // The stopped run behind it shows only faintly.
    for (int y = 0; y < 520; y += 7)
        for (int x = 0; x < 810; x += 7) ASSERT_GT(opacity(menu, x, y), 0.85) << "at " << x << ", " << y;
}

TEST(GeneratedBackgrounds, AreDarkAndLeaveTheirLevelsArcsStandingOut) {
    for (int level = 0; level <= 6; ++level) {
        SCOPED_TRACE(backgroundId(level));
        const Picture bg = load(backgroundId(level));
        const Rgb arc = hexColour(kLevelColours[level]);
        double sum = 0.0;
        double nearest = 1e9;
        for (int y = 0; y < bg.height; ++y)
            for (int x = 0; x < bg.width; ++x) {
                const Rgb c = rgbOf(bg, x, y);
                sum += luma(c);
                nearest = std::min(nearest, distance(c, arc));
            }
        EXPECT_LT(sum / (bg.width * bg.height), 70.0) << "too bright on average";
        EXPECT_GT(nearest, 200.0) << "some part of the background comes close to the arc colour";
    }
}

TEST(GeneratedBackgrounds, AreSoftEnoughToStretchWithoutAliasing) {
    for (int level = 0; level <= 6; ++level) {
        SCOPED_TRACE(backgroundId(level));
        const Picture bg = load(backgroundId(level));
        // A full-screen stretch repeats pixels: any sharp step would show
        // as a jagged edge. Neighbours may differ only by a few levels.
        int worst = 0;
        for (int y = 0; y + 1 < bg.height; ++y)
            for (int x = 0; x + 1 < bg.width; ++x)
                for (int c = 0; c < 3; ++c) {
                    worst = std::max(worst, std::abs(bg.at(x, y)[c] - bg.at(x + 1, y)[c]));
                    worst = std::max(worst, std::abs(bg.at(x, y)[c] - bg.at(x, y + 1)[c]));
                }
        EXPECT_LE(worst, 12);
    }
}

TEST(GeneratedBackgrounds, EachHasItsOwnLook) {
    std::vector<Picture> all;
    for (int level = 0; level <= 6; ++level) all.push_back(load(backgroundId(level)));
    for (std::size_t a = 0; a < all.size(); ++a)
        for (std::size_t b = a + 1; b < all.size(); ++b) {
            double diff = 0.0;
            for (int y = 0; y < all[a].height; y += 3)
                for (int x = 0; x < all[a].width; x += 3) diff += distance(rgbOf(all[a], x, y), rgbOf(all[b], x, y));
            diff /= (all[a].height / 3.0) * (all[a].width / 3.0);
            EXPECT_GT(diff, 15.0) << backgroundId(static_cast<int>(a)) << " and " << backgroundId(static_cast<int>(b))
                                  << " look alike";
        }
}

}  // namespace
}  // namespace quolm::tooltest
