// The recording of drawing calls, and the box of what it draws.
#include <gtest/gtest.h>

#include "platform/display/Graphics.h"

using namespace platform;

// lineStyle() records no thickness, color 0, alpha 1 and miter limit 3. beginFill defaults to
// alpha 1.0, and drawRoundRect leaves ellipseHeight empty. Five calls give five commands in call
// order. clear empties both the command list and the drawing.
TEST(Graphics, RecordsCallsWithTheirDefaults) {
    Graphics g;
    g.lineStyle();
    g.beginFill(0xFFFFFF);
    g.drawCircle(0, 0, 27);
    g.endFill();
    g.drawRoundRect(0, 0, 40, 20, 8);
    ASSERT_EQ(g.commands().size(), 5u);
    const auto& style = std::get<gfx::LineStyle>(g.commands()[0]);
    EXPECT_FALSE(style.thickness.has_value());
    EXPECT_EQ(style.color, 0);
    EXPECT_EQ(style.alpha, 1.0);
    EXPECT_EQ(style.miterLimit, 3.0);
    EXPECT_EQ(std::get<gfx::BeginFill>(g.commands()[1]), (gfx::BeginFill{0xFFFFFF, 1.0}));
    EXPECT_EQ(std::get<gfx::DrawCircle>(g.commands()[2]), (gfx::DrawCircle{0, 0, 27}));
    EXPECT_FALSE(std::get<gfx::DrawRoundRect>(g.commands()[4]).ellipseHeight.has_value());
    g.clear();
    EXPECT_TRUE(g.commands().empty());
    EXPECT_TRUE(g.empty());
}

TEST(Graphics, ACircleHasItsExactBox) {
    for (double radius : {27.0, 64.0, 0.5, 1000.0}) {
        Graphics g;
        g.lineStyle();
        g.beginFill(0xFF0000);
        g.drawCircle(0, 0, radius);
        g.endFill();
        const Bounds box = g.bounds(Matrix());
        // The box is compared exactly for every radius, from 0.5 to 1000. ABoxIsTightAfterATurn,
        // by contrast, allows the flattening tolerance.
        EXPECT_EQ(box.width(), 2 * radius);
        EXPECT_EQ(box.height(), 2 * radius);
        EXPECT_EQ(box.minY, -radius);
    }
}

TEST(Graphics, NoThicknessMeansNoOutline) {
    Graphics filled;
    filled.lineStyle();
    filled.beginFill(0);
    filled.drawRect(0, 0, 10, 10);
    filled.endFill();
    EXPECT_EQ(filled.bounds(Matrix()).width(), 10);

    Graphics outlined;
    outlined.lineStyle(2.0);
    outlined.beginFill(0);
    outlined.drawRect(0, 0, 10, 10);
    outlined.endFill();
    // A thickness of 2 adds half the width on each side: 10 + 1 + 1 = 12. Without a thickness
    // there is no stroke, so the width stays 10. The geometry lists the fill before the stroke.
    EXPECT_EQ(outlined.bounds(Matrix()).width(), 12);
    ASSERT_EQ(outlined.geometry().items.size(), 2u);
    EXPECT_EQ(outlined.geometry().items[0].kind, GeometryItem::Kind::Fill);
    EXPECT_EQ(outlined.geometry().items[1].kind, GeometryItem::Kind::Stroke);
}

TEST(Graphics, LinesWithoutAFillAreNotFilledAndOutlinesAreNeverHit) {
    Graphics g;
    g.lineStyle(1.0);
    g.moveTo(0, 0);
    g.lineTo(100, 0);
    g.lineTo(100, 100);
    // The open path is not closed into a fill, and a line is no hit area.
    EXPECT_FALSE(g.hitTest(50, 50));
    // Neither a point 0.3 off the line nor one exactly on it counts as a hit, because outlines are
    // never hit areas.
    EXPECT_FALSE(g.hitTest(50, 0.3));
    EXPECT_FALSE(g.hitTest(50, 0));
    // The path spans x from 0 to 100, and a stroke of 1 adds 0.5 on each side, giving 101.
    EXPECT_EQ(g.bounds(Matrix()).width(), 101);
}

TEST(Graphics, CurvesStayWithinATenthOfAUnit) {
    Graphics g;
    g.beginFill(0);
    g.moveTo(0, 0);
    g.curveTo(50, 100, 100, 0);
    g.endFill();
    // The curve's top lies at t = 0.5, (50, 50).
    EXPECT_NEAR(g.bounds(Matrix()).maxY, 50, 0.1);
    // Worked at t = 0.5: y = 0.25·0 + 0.5·100 + 0.25·0 = 50. A point 1 below the top is inside,
    // and one 0.2 above it is outside.
    EXPECT_TRUE(g.hitTest(50, 49));
    EXPECT_FALSE(g.hitTest(50, 50.2));
}

TEST(Graphics, ABoxIsTightAfterATurn) {
    Graphics g;
    g.beginFill(0);
    g.drawCircle(0, 0, 10);
    Matrix m;
    m.rotate(0.7);
    m.scale(3, 3);
    // A radius-10 circle scaled by 3 is 60 wide whatever the turn. The 0.1 tolerance is scaled by
    // 3 as well. No endFill is called before bounds here.
    const Bounds box = g.bounds(m);
    // Within the flattening tolerance, scaled.
    EXPECT_NEAR(box.width(), 60, 3 * 0.1);
}
