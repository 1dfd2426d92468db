// Scale, rotation and size of display objects, whatever their transform.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/media/BitmapData.h"
#include "platform/text/TextField.h"

using namespace platform;

namespace {

// Makes a sprite whose only content is a filled rectangle from (0, 0) to (width, height), so its
// local box is exactly that rectangle.
std::shared_ptr<Sprite> rectangle(double width, double height) {
    auto sprite = std::make_shared<Sprite>();
    sprite->graphics()->beginFill(0xFF0000);
    sprite->graphics()->drawRect(0, 0, width, height);
    sprite->graphics()->endFill();
    return sprite;
}

// Adds a filled bar, width long and one unit high, at the origin on top of what the sprite already
// draws. The tests call it to change drawn content after sizes were read.
void drawBar(Sprite& sprite, double width) {
    sprite.graphics()->beginFill(0x00FF00);
    sprite.graphics()->drawRect(0, 0, width, 1);
    sprite.graphics()->endFill();
}

// Turns by degrees and then scales by one factor on both axes. Because the factor is uniform, the
// order of the two steps does not matter, so scaleX and scaleY should both equal factor.
Matrix turned(double degrees, double factor) {
    Matrix m;
    m.rotate(degrees * M_PI / 180);
    m.scale(factor, factor);
    return m;
}

// Compares all six terms to within 1e-12 and tags each failure with what.
void expectMatrixNear(const Matrix& actual, const Matrix& expected, const std::string& what) {
    EXPECT_NEAR(actual.a, expected.a, 1e-12) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-12) << what;
    EXPECT_NEAR(actual.c, expected.c, 1e-12) << what;
    EXPECT_NEAR(actual.d, expected.d, 1e-12) << what;
    EXPECT_NEAR(actual.tx, expected.tx, 1e-12) << what;
    EXPECT_NEAR(actual.ty, expected.ty, 1e-12) << what;
}

}  // namespace

// Scale has to be read as the length of each axis vector, not as the raw a or d term. At 90
// degrees a is about 0, yet scaleX must still read 2.5.
TEST(DisplayObject, ScaleXIsTheScaleFactorWhateverTheRotation) {
    for (double degrees : {0.0, 30.0, 90.0, 135.0, 200.0, -75.0}) {
        auto sprite = rectangle(10, 10);
        sprite->setMatrix(turned(degrees, 2.5));
        EXPECT_NEAR(sprite->scaleX(), 2.5, 1e-12) << degrees;
        EXPECT_NEAR(sprite->scaleY(), 2.5, 1e-12) << degrees;
    }
}

// After a 40-degree turn at scale 3, both scales set to 0.028 must read back exactly, with no
// tolerance. The rotation and the position (405, 260) must stay as they were.
TEST(DisplayObject, SettingTheScaleKeepsRotationAndPositionAndReadsBackExactly) {
    auto sprite = rectangle(10, 10);
    Matrix m = turned(40, 3.0);
    m.tx = 405;
    m.ty = 260;
    sprite->setMatrix(m);
    sprite->setScaleX(0.028);
    sprite->setScaleY(0.028);
    EXPECT_EQ(sprite->scaleX(), 0.028);
    EXPECT_EQ(sprite->scaleY(), 0.028);
    EXPECT_NEAR(sprite->rotation(), 40.0, 1e-9);
    EXPECT_EQ(sprite->x(), 405);
    EXPECT_EQ(sprite->y(), 260);
}

TEST(DisplayObject, SettingTheScaleOrTheTurnOfAnObjectNeitherSkewsNorMirrorsIt) {
    // The read-back values come from what was set, so only the matrix shows
    // what is drawn: that of an object scaled, then turned, then moved.
    auto expected = [](double sx, double sy, double degrees) {
        Matrix m;
        m.scale(sx, sy);
        m.rotate(degrees * M_PI / 180);
        m.translate(405, 260);
        return m;
    };
    // Angles past 90 degrees and below zero make the cosine negative, so a and d turn negative
    // even though nothing is mirrored.
    for (double degrees : {40.0, 135.0, 200.0, -75.0}) {
        auto sprite = rectangle(10, 10);
        sprite->setMatrix(expected(3, 3, degrees));
        sprite->setScaleX(0.5);
        // Only the x axis becomes 0.5. The y axis keeps 3, and the angle and position stay, so the
        // matrix must equal scale(0.5, 3), then the turn, then the move.
        expectMatrixNear(sprite->matrix(), expected(0.5, 3, degrees),
                         "scaleX set, turned " + std::to_string(degrees));
        sprite->setScaleY(2);
        expectMatrixNear(sprite->matrix(), expected(0.5, 2, degrees),
                         "scaleY set, turned " + std::to_string(degrees));
        // Turned anew, it keeps both scales.
        sprite->setRotation(degrees + 30);
        expectMatrixNear(sprite->matrix(), expected(0.5, 2, degrees + 30),
                         "turned again to " + std::to_string(degrees + 30));
    }
}

TEST(DisplayObject, WidthIsTheBoxOfTheDrawnContentAfterTheTransform) {
    struct Case {
        double degrees, factor, width, height;
    };
    // A 100 by 50 rectangle turned 45 degrees spans 100 cos 45° + 50 sin 45° = 150/√2 ≈ 106.07 on
    // each axis.
    const double diagonal = (100 + 50) / std::sqrt(2.0);
    // At 90 degrees width and height swap. For {90, 3}, the rectangle is 50 × 3 = 150 wide and 100
    // × 3 = 300 high.
    const Case cases[] = {
        {0, 1, 100, 50},   {90, 1, 50, 100},  {0, 2, 200, 100},
        {90, 3, 150, 300}, {45, 1, diagonal, diagonal}, {45, 10, 10 * diagonal, 10 * diagonal},
    };
    for (const Case& c : cases) {
        auto sprite = rectangle(100, 50);
        sprite->setMatrix(turned(c.degrees, c.factor));
        EXPECT_NEAR(sprite->width(), c.width, 1e-9) << c.degrees << " " << c.factor;
        EXPECT_NEAR(sprite->height(), c.height, 1e-9) << c.degrees << " " << c.factor;
    }
}

TEST(DisplayObject, WidthCountsChildrenAndGrowsWithTheScale) {
    auto parent = rectangle(10, 10);
    auto child = rectangle(10, 10);
    child->setX(30);
    parent->addChild(child);
    // The parent's box runs from 0 to 40: its own rectangle covers 0 to 10 and the child's covers
    // 30 to 40.
    EXPECT_EQ(parent->width(), 40);
    parent->setScaleX(2);
    // The scale applies to the whole box, children included, so 40 becomes 80.
    EXPECT_EQ(parent->width(), 80);
}

TEST(DisplayObject, AKeptBoxFollowsEveryChangeOfTransformDrawingOrChildren) {
    // Each step reads the size first, so a box kept from before the change
    // would show.
    auto parent = rectangle(10, 10);
    auto child = rectangle(10, 10);
    parent->addChild(child);
    struct Step {
        const char* what;
        std::function<void()> change;
        double parentWidth, childWidth;
    };
    // Each parent width is taken in the parent's own parent space. The child scaled by 2 and
    // turned 90 degrees at x 30 spans x 20 to 30, so the parent spans 0 to 30. The child's matrix
    // with tx 5 spans 5 to 15, and after the 25-wide bar it spans 5 to 30. A cleared child
    // measures 0 and adds nothing. setWidth(60) on 10-wide content sets scaleX to 6, so the
    // parent's 40-wide bar then gives 240.
    const Step steps[] = {
        {"as built", [] {}, 10, 10},
        {"child moved", [&] { child->setX(30); }, 40, 10},
        {"child scaled", [&] { child->setScaleX(2); }, 50, 20},
        {"child turned", [&] { child->setRotation(90); }, 30, 10},
        {"child's matrix set", [&] { child->transform().setMatrix(Matrix(1, 0, 0, 1, 5, 0)); }, 15, 10},
        {"child drawn on", [&] { drawBar(*child, 25); }, 30, 25},
        {"child cleared", [&] { child->graphics()->clear(); }, 10, 0},
        {"parent moved", [&] { parent->setX(100); }, 10, 0},
        {"parent scaled", [&] { parent->setScaleX(3); }, 30, 0},
        {"parent's width set", [&] { parent->setWidth(60); }, 60, 0},
        {"parent drawn on", [&] { drawBar(*parent, 40); }, 240, 0},
        {"child removed and redrawn", [&] {
             // The child is redrawn while detached. The parent still measures 240, because its own
             // 40-wide bar is all it holds.
             parent->removeChild(child);
             drawBar(*child, 7);
         }, 240, 7},
        {"child back, far out", [&] {
             // At x 80 the child's 7-wide bar spans 80 to 87 in the parent, and the parent's scale
             // of 6 turns that into 87 × 6 = 522.
             child->setX(80);
             parent->addChild(child);
         }, 87 * 6, 7},
    };
    for (const Step& step : steps) {
        (void)parent->width();
        (void)child->width();
        step.change();
        EXPECT_NEAR(parent->width(), step.parentWidth, 1e-9) << step.what;
        EXPECT_NEAR(child->width(), step.childWidth, 1e-9) << step.what;
    }
}

// Size follows a bitmap's data: 0 with none, 64 with a 64 by 32 picture. It also follows an
// autosized field's text, and a sprite holding the field shrinks when the text gets shorter.
TEST(DisplayObject, AKeptBoxFollowsABitmapsPictureAndATextsText) {
    auto picture = std::make_shared<Bitmap>();
    EXPECT_EQ(picture->width(), 0);
    picture->setBitmapData(std::make_shared<BitmapData>(64, 32));
    EXPECT_EQ(picture->width(), 64);
    HeadlessBackend::bind();
    auto text = std::make_shared<TextField>();
    text->setAutoSize(TextFieldAutoSize::LEFT);
    text->setText("12");
    const double two = text->width();
    text->setText("12345");
    EXPECT_GT(text->width(), two);
    auto holder = std::make_shared<Sprite>();
    holder->addChild(text);
    const double held = holder->width();
    text->setText("1");
    EXPECT_LT(holder->width(), held);
}

// Stretching an 810 by 520 rectangle must read back 1920 by 1090 to within 1e-9. An empty sprite
// has no content to scale, so its width stays 0.
TEST(DisplayObject, SettingWidthAndHeightStretchesTheObject) {
    auto sprite = rectangle(810, 520);
    sprite->setWidth(1920);
    sprite->setHeight(1090);
    EXPECT_NEAR(sprite->width(), 1920, 1e-9);
    EXPECT_NEAR(sprite->height(), 1090, 1e-9);
    auto empty = std::make_shared<Sprite>();
    empty->setWidth(100);
    EXPECT_EQ(empty->width(), 0);
}

// Values below 0, above 1 and very close to 0 read back exactly as set.
TEST(DisplayObject, AlphaIsStoredUnclamped) {
    Sprite sprite;
    for (double alpha : {-0.05, 5.7e-16, 1.35, -2.0}) {
        sprite.setAlpha(alpha);
        EXPECT_EQ(sprite.alpha(), alpha);
    }
    sprite.setAlpha(1.0);
    // Repeats the sprite's steps in double arithmetic. Twenty-one rounds of −0.1 then +0.05 from
    // 1.0 end near −0.05. The alpha must match this sum bit for bit, so it is neither clamped nor
    // rounded when stored.
    double faded = 1.0;
    for (int i = 0; i < 21; ++i) {
        faded = faded - 0.1 + 0.05;
        sprite.setAlpha(sprite.alpha() - 0.1);
        sprite.setAlpha(sprite.alpha() + 0.05);
    }
    EXPECT_EQ(sprite.alpha(), faded);
    EXPECT_LT(sprite.alpha(), 0.0);
}

// transform().matrix() hands back a value. Editing it moves nothing until it is passed back
// through setMatrix.
TEST(Transform, MatrixIsACopy) {
    auto sprite = rectangle(10, 10);
    Matrix copy = sprite->transform().matrix();
    copy.tx = 99;
    EXPECT_EQ(sprite->x(), 0);
    sprite->transform().setMatrix(copy);
    EXPECT_EQ(sprite->x(), 99);
}

TEST(Matrix, RotateAndScaleChangeEveryTermTheTranslationToo) {
    // Turning by the angle with cosine 0.6 and sine 0.8 keeps every term a
    // short decimal: tx' = 5 * 0.6 - 6 * 0.8, ty' = 5 * 0.8 + 6 * 0.6.
    struct Case {
        const char* what;
        std::function<void(Matrix&)> change;
        Matrix expected;
    };
    const Case cases[] = {
        {"rotate", [](Matrix& m) { m.rotate(std::atan2(0.8, 0.6)); },
         Matrix(-1, 2, -1.4, 4.8, -1.8, 7.6)},
        {"scale", [](Matrix& m) { m.scale(2, 3); }, Matrix(2, 6, 6, 12, 10, 18)},
    };
    for (const Case& c : cases) {
        // Both calls apply after the existing transform, so they change tx and ty too. With
        // scale(2, 3): a is 1 × 2 = 2, b is 2 × 3 = 6, tx is 5 × 2 = 10 and ty is 6 × 3 = 18. With
        // the rotation: a' = 1 × 0.6 − 2 × 0.8 = −1.
        Matrix m(1, 2, 3, 4, 5, 6);
        c.change(m);
        expectMatrixNear(m, c.expected, c.what);
    }
}

// Turning a move of (10, 0) by 90 degrees carries the origin to (0, 10). Scaling by (2, 3) then
// makes ty 30 and c = −1 × 2 = −2. Inverting and applying both must return (3, 4).
TEST(Matrix, RotateAndScaleFollowTheCurrentTransform) {
    Matrix m(1, 0, 0, 1, 10, 0);
    m.rotate(M_PI / 2);
    const Point p = m.transformPoint(Point(0, 0));
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 10, 1e-12);
    m.scale(2, 3);
    EXPECT_NEAR(m.ty, 30, 1e-12);
    EXPECT_NEAR(m.c, -2, 1e-12);
    Matrix inverse = m;
    ASSERT_TRUE(inverse.invert());
    const Point back = inverse.transformPoint(m.transformPoint(Point(3, 4)));
    EXPECT_NEAR(back.x, 3, 1e-12);
    EXPECT_NEAR(back.y, 4, 1e-12);
    // All four linear terms are zero, so the determinant is 0 and invert reports failure.
    Matrix flat(0, 0, 0, 0, 1, 1);
    EXPECT_FALSE(flat.invert());
}
