// Frames drawn by lime.ndll under a private X server, on both paths a
// window can draw with: OpenGL on an SDL renderer, and Cairo on the CPU.
// The platform builds the display list and submits it; the tests read the
// frame's pixels back as the window shows them, and compare the two paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/Listener.h"
#include "platform/media/BitmapData.h"
#include "platform/system/Lib.h"
#include "platform/system/Runtime.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "tests/backend/DrawnFrame.h"
#include "tests/backend/LimeLibrary.h"
#include "tests/backend/TestFiles.h"

using namespace platform;
using namespace backendtest;

namespace {

constexpr double kPi = std::numbers::pi;

// The game's annular sector (inner rim forward, outer rim back), in turns.
void drawArc(Graphics& g, double inner, double outer, double start, double span, int steps) {
    // The inner rim is walked forward in `steps` pieces, the outer rim back over the same angles,
    // and the outline is closed at the inner start; with span 1 and 45 steps each piece is 8
    // degrees, and the outline has 2 * steps + 3 points.
    const double step = span / steps;
    auto at = [](double r, double turn, bool move, Graphics& graphics) {
        const double x = r * std::cos(2 * kPi * turn), y = r * std::sin(2 * kPi * turn);
        if (move) {
            graphics.moveTo(x, y);
        } else {
            graphics.lineTo(x, y);
        }
    };
    at(inner, start, true, g);
    for (int i = 1; i <= steps; ++i) at(inner, start + i * step, false, g);
    // i runs from 0 to steps, so the outer rim goes from start + span back to exactly start.
    for (int i = 0; i <= steps; ++i) at(outer, start + span - i * step, false, g);
    at(inner, start, false, g);
}

DrawnFrame drawOn(const char* path, int width, int height, const std::function<void(Stage&)>& build) {
    // The drawing path is chosen by LIME_RENDERER only for this draw; it is removed afterwards so
    // later draws do not inherit it.
    setenv("LIME_RENDERER", path, 1);
    // The window is borderless on a black background, so every pixel that nothing covers reads as
    // 0x000000.
    DrawnFrame frame = drawFrames(Lib::BORDERLESS | Lib::HARDWARE, width, height, 0x000000, build);
    unsetenv("LIME_RENDERER");
    EXPECT_EQ(frame.width, width);
    EXPECT_EQ(frame.height, height);
    return frame;
}

std::shared_ptr<Sprite> filledRect(double x, double y, double w, double h, int color, double alpha = 1.0) {
    auto sprite = std::make_shared<Sprite>();
    sprite->graphics()->beginFill(color, alpha);
    sprite->graphics()->drawRect(x, y, w, h);
    sprite->graphics()->endFill();
    return sprite;
}

// The 2 x 2 test picture: red, green / blue, white.
std::shared_ptr<BitmapData> quadrants() {
    const std::string path = tempFolder("quadrants") + "/quadrants.png";
    writePicture(path, 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    auto picture = BitmapData::load(path, 0);
    // EXPECT rather than ASSERT, so the picture is returned and the test goes on even if it failed
    // to load.
    EXPECT_TRUE(picture->hasImage());
    return picture;
}

// The parameter: a drawing path, as LIME_RENDERER names it.
class Drawing : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { ASSERT_TRUE(loadLime()); }

    DrawnFrame draw(int width, int height, const std::function<void(Stage&)>& build) {
        DrawnFrame frame = drawOn(GetParam().c_str(), width, height, build);
        // The frame must report the path that was asked for, so a silent fallback to the other
        // path fails the test.
        EXPECT_EQ(frame.renderer, GetParam());
        return frame;
    }
};

}  // namespace

TEST_P(Drawing, ARingIsFilledInItsColourAroundAnEmptyHoleAndOverlapsLeaveNoGap) {
    // The game's full ring spans 360/359 of a turn; a wider overlap makes a
    // gap impossible to miss.
    const DrawnFrame frame = draw(512, 256, [](Stage& stage) {
        // At x 128 the game's span, just over a full turn; at 384 a 10-degree overlap. At scale
        // 1.2 the radii become 72 and 120, and 96 lies halfway between them.
        for (const auto& [x, span] : {std::pair{128.0, 360.0 / 359.0}, {384.0, 370.0 / 360.0}}) {
            auto ring = std::make_shared<Sprite>();
            ring->graphics()->lineStyle();
            ring->graphics()->beginFill(0xFF0000);
            drawArc(*ring->graphics(), 60, 100, 0.0, span, 45);
            ring->graphics()->endFill();
            ring->setX(x);
            ring->setY(128);
            ring->setScaleX(1.2);
            ring->setScaleY(1.2);
            stage.addChild(ring);
        }
    });
    for (const double cx : {128.0, 384.0}) {
        // Samples every 5 degrees, 72 per ring, starting at 0.3 degrees so that the first one lies
        // just past the seam at 0 degrees rather than on it.
        for (double degrees = 0.3; degrees < 360; degrees += 5) {
            const double a = degrees * kPi / 180;
            const int x = static_cast<int>(cx + 96 * std::cos(a)), y = static_cast<int>(128 + 96 * std::sin(a));
            EXPECT_TRUE(frame.near(x, y, 0xFF0000)) << "ring at " << cx << ", " << degrees << " degrees: "
                                                     << frame.describe(x, y);
        }
        // The wedge where the outline runs over itself.
        EXPECT_TRUE(frame.near(static_cast<int>(cx) + 96, 128, 0xFF0000)) << frame.describe(static_cast<int>(cx) + 96, 128);
        // Points inside the hole and outside the ring: (cx + 30, 100) is about 41 from the centre,
        // under 72; (cx + 95, 223) is about 134 away, over 120.
        EXPECT_TRUE(frame.near(static_cast<int>(cx), 128, 0x000000)) << "hole";
        EXPECT_TRUE(frame.near(static_cast<int>(cx) + 30, 100, 0x000000)) << "hole";
        EXPECT_TRUE(frame.near(static_cast<int>(cx) + 95, 223, 0x000000)) << "outside";
    }
}

TEST_P(Drawing, OpacityBlendsAndMultipliesDownTheTree) {
    const DrawnFrame frame = draw(256, 256, [](Stage& stage) {
        stage.addChild(filledRect(0, 0, 100, 100, 0xFF0000));
        stage.addChild(filledRect(50, 0, 100, 100, 0x0000FF, 0.5));
        auto parent = std::make_shared<Sprite>();
        parent->setAlpha(0.5);
        auto child = filledRect(0, 150, 100, 100, 0x00FF00);
        child->setAlpha(0.5);
        parent->addChild(child);
        stage.addChild(parent);
        // Opacity is clamped only when drawn: 4 x 0.2 draws at 0.8.
        auto loud = std::make_shared<Sprite>();
        loud->setAlpha(4.0);
        auto quiet = filledRect(150, 150, 100, 100, 0xFFFFFF);
        quiet->setAlpha(0.2);
        loud->addChild(quiet);
        stage.addChild(loud);
    });
    EXPECT_TRUE(frame.near(25, 50, 0xFF0000)) << frame.describe(25, 50);
    // Blue at 0.5 over red gives about 0x80 of each, so 0x800080 within 3 levels.
    EXPECT_TRUE(frame.near(75, 50, 0x800080, 3)) << frame.describe(75, 50);
    // The same blue over the black background: 0x000080.
    EXPECT_TRUE(frame.near(125, 50, 0x000080, 3)) << frame.describe(125, 50);
    // Green drawn at 0.5 inside a parent at 0.5 is at 0.25 overall: 255 * 0.25 is about 0x40.
    EXPECT_TRUE(frame.near(50, 200, 0x004000, 3)) << frame.describe(50, 200);
    // 4.0 * 0.2 = 0.8, and 255 * 0.8 = 204 = 0xCC.
    EXPECT_TRUE(frame.near(200, 200, 0xCCCCCC, 3)) << frame.describe(200, 200);
}

TEST_P(Drawing, BitmapsStretchWithTheirWholeMatrixAndSamplingMode) {
    auto picture = quadrants();
    const DrawnFrame frame = draw(256, 256, [&](Stage& stage) {
        // 2 x 2 pixels stretched to 100 x 100, no smoothing.
        auto sharp = std::make_shared<Bitmap>(picture);
        // With scale 50, each source pixel becomes a 50 x 50 square covering 0..100.
        sharp->setScaleX(50);
        sharp->setScaleY(50);
        stage.addChild(sharp);
        auto smooth = std::make_shared<Bitmap>(picture, PixelSnapping::AUTO, true);
        // The same scale given as a whole matrix, moved right to x 120..220, with smoothing on.
        smooth->setMatrix(Matrix(50, 0, 0, 50, 120, 0));
        stage.addChild(smooth);
        // Skewed: (u, v) goes to (50u + 25v, 50v + 120).
        auto skewed = std::make_shared<Bitmap>(picture);
        skewed->setMatrix(Matrix(50, 0, 25, 50, 0, 120));
        stage.addChild(skewed);
    });
    struct Case {
        int x, y;
        uint32_t color;
    };
    // Corner, both sides of the pixel boundary at 50, and far corner of the sharp copy; then the
    // skewed copy: at y 145 (v 0.5), x 14 gives u 0.03 (red) and x 10 gives u below 0 (black); at
    // y 195 (v 1.5), x 40 gives u 0.05 (blue), x 30 lies outside, and x 100 gives u 1.25 (white).
    for (const Case c : {Case{2, 2, 0xFF0000}, Case{48, 10, 0xFF0000}, Case{52, 10, 0x00FF00},
                         Case{10, 52, 0x0000FF}, Case{97, 97, 0xFFFFFF},
                         Case{14, 145, 0xFF0000}, Case{10, 145, 0x000000}, Case{40, 195, 0x0000FF},
                         Case{30, 195, 0x000000}, Case{100, 195, 0xFFFFFF}}) {
        EXPECT_TRUE(frame.near(c.x, c.y, c.color, 2)) << frame.describe(c.x, c.y);
    }
    // Smoothing blends neighbouring pixels where nearest sampling would not.
    const uint32_t mixed = frame.rgb(120 + 48, 10);
    EXPECT_LT((mixed >> 16) & 0xFF, 250u) << frame.describe(168, 10);
    EXPECT_GT((mixed >> 8) & 0xFF, 5u) << frame.describe(168, 10);
}

TEST_P(Drawing, BitmapFillsTileThePicture) {
    auto picture = quadrants();
    const DrawnFrame frame = draw(256, 256, [&](Stage& stage) {
        auto tiles = std::make_shared<Sprite>();
        tiles->graphics()->beginBitmapFill(picture, std::nullopt, true, false);
        // An 8 x 8 rectangle over a 2 x 2 picture repeats it four times each way; scaled by 10,
        // each source pixel is 10 screen pixels and the pattern repeats every 20.
        tiles->graphics()->drawRect(0, 0, 8, 8);
        tiles->graphics()->endFill();
        tiles->setScaleX(10);
        tiles->setScaleY(10);
        stage.addChild(tiles);
    });
    struct Case {
        int x, y;
        uint32_t color;
    };
    // (5,5) and (25,5) are the same source pixel in neighbouring tiles; (75,75) is local (7.5,
    // 7.5), picture pixel (1,1), white; (65,75) is (0,1), blue; (85,5) lies past the shape's edge
    // at 80.
    for (const Case c : {Case{5, 5, 0xFF0000}, Case{15, 5, 0x00FF00}, Case{25, 5, 0xFF0000},
                         Case{75, 75, 0xFFFFFF}, Case{65, 75, 0x0000FF}, Case{85, 5, 0x000000}}) {
        EXPECT_TRUE(frame.near(c.x, c.y, c.color, 2)) << frame.describe(c.x, c.y);
    }
}

TEST_P(Drawing, StrokesAndScaledShapesStaySharp) {
    const DrawnFrame frame = draw(256, 256, [](Stage& stage) {
        auto lines = std::make_shared<Sprite>();
        // A 4-wide line centred on y 200 covers about 198..202, so 199 is yellow and 196 is black.
        lines->graphics()->lineStyle(4, 0xFFFF00);
        lines->graphics()->moveTo(10, 200);
        lines->graphics()->lineTo(240, 200);
        // Width 0 is the thinnest stroke; the paths draw it differently, hence the 40-level
        // tolerance at 825.
        lines->graphics()->lineStyle(0, 0x00FFFF);
        lines->graphics()->moveTo(10, 230.5);
        lines->graphics()->lineTo(240, 230.5);
        stage.addChild(lines);
        // A tenth of a unit drawn a thousand times larger.
        auto tiny = filledRect(0, 0, 0.1, 0.1, 0xFF00FF);
        tiny->setX(10);
        tiny->setY(10);
        tiny->setScaleX(1000);
        tiny->setScaleY(1000);
        stage.addChild(tiny);
    });
    EXPECT_TRUE(frame.near(120, 199, 0xFFFF00)) << frame.describe(120, 199);
    EXPECT_TRUE(frame.near(120, 196, 0x000000)) << frame.describe(120, 196);
    EXPECT_TRUE(frame.near(120, 230, 0x00FFFF, 40)) << frame.describe(120, 230);
    EXPECT_TRUE(frame.near(109, 50, 0xFF00FF)) << frame.describe(109, 50);
    EXPECT_TRUE(frame.near(110, 50, 0x000000)) << frame.describe(110, 50);
    EXPECT_TRUE(frame.near(50, 109, 0xFF00FF)) << frame.describe(50, 109);
    EXPECT_TRUE(frame.near(50, 110, 0x000000)) << frame.describe(50, 110);
}

TEST_P(Drawing, TextFieldsShowTheirTextOverTheirBackground) {
    std::shared_ptr<TextField> boxed, plain;
    const DrawnFrame frame = draw(256, 256, [&](Stage& stage) {
        auto format = std::make_shared<TextFormat>();
        format->setBold(true);
        format->setSize(40);
        boxed = std::make_shared<TextField>();
        boxed->setDefaultTextFormat(format);
        boxed->setAutoSize(TextFieldAutoSize::LEFT);
        boxed->setBackground(true);
        boxed->setBackgroundColor(0x0000FF);
        boxed->setTextColor(0xFFFFFF);
        boxed->setHtmlText("<b>HI</b>");
        boxed->setX(10);
        boxed->setY(10);
        stage.addChild(boxed);
        plain = std::make_shared<TextField>();
        plain->setDefaultTextFormat(format);
        plain->setAutoSize(TextFieldAutoSize::LEFT);
        plain->setTextColor(0x00FF00);
        plain->setText("IIII");
        plain->setX(10);
        plain->setY(150);
        stage.addChild(plain);
    });
    // The sizes come from auto-sizing, so they are read after the frame; over 40 follows from the
    // size-40 font.
    const int boxW = static_cast<int>(boxed->width()), boxH = static_cast<int>(boxed->height());
    ASSERT_GT(boxW, 40);
    ASSERT_GT(boxH, 40);
    // White over blue: every pixel of the box is (t, t, 255) for some t;
    // a darker blue would be a dark fringe round the letters.
    int white = 0, blue = 0, other = 0;
    // Scans the box one pixel in from each edge, so the box's border pixels are not classed.
    for (int y = 11; y < 10 + boxH - 1; ++y) {
        for (int x = 11; x < 10 + boxW - 1; ++x) {
            const uint32_t c = frame.rgb(x, y);
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            if (frame.near(x, y, 0xFFFFFF, 8)) {
                ++white;
            } else if (frame.near(x, y, 0x0000FF, 8)) {
                ++blue;
            } else if (std::abs(r - g) > 2 || b < 250) {
                ++other;
            }
        }
    }
    EXPECT_GT(white, 150);
    // Most of the box is background; at least 150 white pixels show that the text was drawn.
    EXPECT_GT(blue, white);
    EXPECT_EQ(other, 0) << "pixels that are neither the text, its background nor their blend";
    EXPECT_TRUE(frame.near(10 + boxW + 2, 30, 0x000000)) << "outside the box";
    int green = 0;
    for (int y = 150; y < 150 + static_cast<int>(plain->height()); ++y) {
        for (int x = 10; x < 10 + static_cast<int>(plain->width()); ++x) green += frame.near(x, y, 0x00FF00, 8) ? 1 : 0;
    }
    EXPECT_GT(green, 150);
    // The plain field has no background, so a pixel just inside its corner stays black.
    EXPECT_TRUE(frame.near(11, 151, 0x000000)) << "no background";
}

// Each test runs once per path, named by a readable suffix instead of the parameter's own text.
INSTANTIATE_TEST_SUITE_P(Paths, Drawing, testing::Values("opengl", "cpu"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param == "cpu" ? "Cpu" : "OpenGL";
                         });

// The game's kind of frame, drawn by both paths: they agree everywhere but
// along edges, which the CPU path antialiases and OpenGL without
// multisampling does not.
TEST(BothPaths, DrawTheSameFrame) {
    ASSERT_TRUE(loadLime());
    const std::string folder = tempFolder("paths");
    const std::string background = folder + "/background.png";
    std::vector<uint32_t> gradient(320 * 250);
    for (int y = 0; y < 250; ++y) {
        for (int x = 0; x < 320; ++x) {
            // Red rises with x to 255, green with y to 200, blue is fixed at 0x40, so every pixel
            // has its own colour and a misplaced pixel shows.
            gradient[static_cast<size_t>(y) * 320 + x] = 0xFF000000u | (x * 255 / 319) << 16 | (y * 200 / 249) << 8 | 0x40;
        }
    }
    writePicture(background, 320, 250, gradient);
    std::vector<uint32_t> spot(16 * 16);
    // Yellow whose alpha rises along each row, from 0 to 240 in steps of 16.
    for (int i = 0; i < 256; ++i) spot[i] = static_cast<uint32_t>(i % 16 * 16) << 24 | 0xFFFF00;
    const std::string overlay = folder + "/overlay.png";
    writePicture(overlay, 16, 16, spot);
    const auto build = [&](Stage& stage) {
        // The 320 x 250 picture overhangs the 240-high frame by 10 rows.
        auto picture = std::make_shared<Bitmap>(BitmapData::load(background, 0));
        picture->setWidth(320);
        picture->setHeight(250);
        stage.addChild(picture);
        // Twelve arcs: every fourth one black, each spanning 13/359 of a turn more, turned 47
        // degrees further and 1.3 times larger; the last is scaled about 0.9.
        for (int i = 0; i < 12; ++i) {
            auto arc = std::make_shared<Sprite>();
            arc->graphics()->lineStyle();
            arc->graphics()->beginFill(i % 4 == 3 ? 0x000000 : 0x0033CC);
            drawArc(*arc->graphics(), 60, 100, 0.0, (200.0 + 13 * i) / 359.0, 25 + i);
            arc->graphics()->endFill();
            arc->setRotation(i * 47.0);
            arc->setScaleX(0.05 * std::pow(1.3, i));
            arc->setScaleY(0.05 * std::pow(1.3, i));
            arc->setX(160);
            arc->setY(120);
            // Index 1 puts each new arc directly over the background and under the earlier ones,
            // so the smaller arcs are drawn on top.
            stage.addChildAt(arc, 1);
        }
        // Red, then white at 0.6 over it: red stays 255, and green and blue become 0.6 * 255 = 153
        // = 0x99, the 0xFF9999 checked at 980.
        for (const auto& [color, alpha] : {std::pair{0xFF0000, 1.0}, {0xFFFFFF, 0.6}}) {
            auto ball = std::make_shared<Sprite>();
            ball->graphics()->beginFill(color);
            ball->graphics()->drawCircle(0, 0, 11);
            ball->graphics()->endFill();
            ball->setAlpha(alpha);
            ball->setX(160);
            ball->setY(200);
            stage.addChild(ball);
        }
        auto glow = std::make_shared<Bitmap>(BitmapData::load(overlay, 0), PixelSnapping::AUTO, true);
        glow->setMatrix(Matrix(4, 1, -1, 4, 20, 20));
        stage.addChild(glow);
        auto format = std::make_shared<TextFormat>();
        format->setBold(true);
        format->setSize(20);
        auto score = std::make_shared<TextField>();
        score->setDefaultTextFormat(format);
        score->setAutoSize(TextFieldAutoSize::LEFT);
        score->setTextColor(0x00FFFF);
        score->setHtmlText("<b>12345</b>");
        score->setAlpha(0.8);
        score->setX(230);
        score->setY(205);
        stage.addChild(score);
    };
    const DrawnFrame gl = drawOn("opengl", 320, 240, build);
    const DrawnFrame cpu = drawOn("cpu", 320, 240, build);
    ASSERT_EQ(gl.renderer, "opengl");
    ASSERT_EQ(cpu.renderer, "cpu");
    ASSERT_EQ(gl.pixels.size(), cpu.pixels.size());
    int far = 0;
    double total = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            // For each pixel: its worst channel difference, which decides whether it counts as
            // far, and every channel's difference added to the mean.
            const uint32_t a = gl.rgb(x, y), b = cpu.rgb(x, y);
            int worst = 0;
            for (const int shift : {0, 8, 16}) {
                const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
                worst = std::max(worst, d);
                total += d;
            }
            // Edges may disagree much (antialiased or not); all else barely.
            if (worst > 40) ++far;
        }
    }
    const double pixels = 320.0 * 240.0;
    // Under 2.5% of the 76800 pixels may differ by more than 40 levels, and the mean difference
    // per channel must stay under 1.5.
    EXPECT_LT(far / pixels, 0.025) << far << " pixels differ by more than 40 levels";
    EXPECT_LT(total / (3 * pixels), 1.5) << "mean difference per channel";
    // The frame is really drawn: the background, an arc, the ball, the text.
    EXPECT_TRUE(cpu.near(5, 235, 0x00BA40, 8)) << cpu.describe(5, 235);
    EXPECT_TRUE(cpu.near(160, 200, 0xFF9999, 8)) << cpu.describe(160, 200);
}
