// Scale, rotation and size of display objects, whatever their transform.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/display/Sprite.h"

using namespace platform;

namespace {

std::shared_ptr<Sprite> rectangle(double width, double height) {
    auto sprite = std::make_shared<Sprite>();
    sprite->graphics()->beginFill(0xFF0000);
    sprite->graphics()->drawRect(0, 0, width, height);
    sprite->graphics()->endFill();
    return sprite;
}

Matrix turned(double degrees, double factor) {
    Matrix m;
    m.rotate(degrees * M_PI / 180);
    m.scale(factor, factor);
    return m;
}

}  // namespace

TEST(DisplayObject, ScaleXIsTheScaleFactorWhateverTheRotation) {
    for (double degrees : {0.0, 30.0, 90.0, 135.0, 200.0, -75.0}) {
        auto sprite = rectangle(10, 10);
        sprite->setMatrix(turned(degrees, 2.5));
        EXPECT_NEAR(sprite->scaleX(), 2.5, 1e-12) << degrees;
        EXPECT_NEAR(sprite->scaleY(), 2.5, 1e-12) << degrees;
    }
}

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

TEST(DisplayObject, WidthIsTheBoxOfTheDrawnContentAfterTheTransform) {
    struct Case {
        double degrees, factor, width, height;
    };
    const double diagonal = (100 + 50) / std::sqrt(2.0);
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
    EXPECT_EQ(parent->width(), 40);
    parent->setScaleX(2);
    EXPECT_EQ(parent->width(), 80);
}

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

TEST(DisplayObject, AlphaIsStoredUnclamped) {
    Sprite sprite;
    for (double alpha : {-0.05, 5.7e-16, 1.35, -2.0}) {
        sprite.setAlpha(alpha);
        EXPECT_EQ(sprite.alpha(), alpha);
    }
    sprite.setAlpha(1.0);
    double faded = 1.0;
    for (int i = 0; i < 21; ++i) {
        faded = faded - 0.1 + 0.05;
        sprite.setAlpha(sprite.alpha() - 0.1);
        sprite.setAlpha(sprite.alpha() + 0.05);
    }
    EXPECT_EQ(sprite.alpha(), faded);
    EXPECT_LT(sprite.alpha(), 0.0);
}

TEST(Transform, MatrixIsACopy) {
    auto sprite = rectangle(10, 10);
    Matrix copy = sprite->transform().matrix();
    copy.tx = 99;
    EXPECT_EQ(sprite->x(), 0);
    sprite->transform().setMatrix(copy);
    EXPECT_EQ(sprite->x(), 99);
}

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
    Matrix flat(0, 0, 0, 0, 1, 1);
    EXPECT_FALSE(flat.invert());
}
