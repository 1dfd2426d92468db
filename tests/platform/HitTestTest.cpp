// Which objects lie under a point: their order and the shape test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/media/BitmapData.h"

using namespace platform;

namespace {

// A closed annular sector around the origin: inner rim forward, outer rim
// back, the way the tunnel draws its segments.
void drawRing(Graphics& g, double inner, double outer, double turns, int steps) {
    const double step = turns / steps;
    g.beginFill(0x0000FF);
    g.moveTo(inner, 0);
    for (int i = 1; i <= steps; ++i) {
        g.lineTo(inner * std::cos(2 * M_PI * i * step), inner * std::sin(2 * M_PI * i * step));
    }
    for (int i = 0; i <= steps; ++i) {
        const double a = 2 * M_PI * (turns - i * step);
        g.lineTo(outer * std::cos(a), outer * std::sin(a));
    }
    g.lineTo(inner, 0);
    g.endFill();
}

std::shared_ptr<Sprite> ring(const std::string& name, double turns = 1.0) {
    auto sprite = std::make_shared<Sprite>();
    sprite->setName(name);
    drawRing(*sprite->graphics(), 60, 100, turns, 45);
    return sprite;
}

std::vector<std::string> namesUnder(const DisplayObjectContainer& root, double x, double y) {
    std::vector<std::string> out;
    for (const auto& object : root.getObjectsUnderPoint(Point(x, y))) out.push_back(object->name());
    return out;
}

}  // namespace

TEST(Graphics, AFilledRingHasAnEmptyHole) {
    auto r = ring("ring");
    struct Case {
        double x, y;
        bool hit;
    };
    const Case cases[] = {{0, 0, false},  {30, 30, false}, {80, 0, true},   {0, -80, true},
                          {-56, 56, true}, {0, 101, false}, {59, 0, false}, {-80, 1, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(r->graphics()->hitTest(c.x, c.y), c.hit) << c.x << ", " << c.y;
    }
}

TEST(Graphics, ARingThatOverlapsItselfIsFilledWholeByTheNonzeroRule) {
    // A little more than a full turn: its two radial edges do not coincide
    // and the sliver between them is covered twice.
    auto r = ring("ring", 360.0 / 359.0);
    for (double degrees = 0; degrees < 360; degrees += 0.25) {
        const double a = degrees * M_PI / 180;
        ASSERT_TRUE(r->graphics()->hitTest(80 * std::cos(a), 80 * std::sin(a))) << degrees;
    }
}

TEST(Container, ObjectsUnderAPointComeInDisplayListOrderOnlyWithOwnContent) {
    Sprite stage;
    auto root = std::make_shared<Sprite>();  // draws nothing
    root->setName("root");
    auto background = std::make_shared<Sprite>();
    background->setName("Background");
    background->graphics()->beginFill(0);
    background->graphics()->drawRect(0, 0, 810, 530);
    auto newest = ring("newest"), older = ring("older");
    for (auto& arc : {newest, older}) {
        arc->setX(405);
        arc->setY(260);
    }
    older->setScaleX(3);
    older->setScaleY(3);
    auto quad = std::make_shared<Sprite>();
    quad->setName("Quad");
    auto ball = std::make_shared<Sprite>();
    ball->setName("Ball");
    ball->graphics()->beginFill(0xFFFFFF);
    ball->graphics()->drawCircle(0, 0, 27);
    ball->setX(405 + 240);
    ball->setY(260);
    quad->addChild(ball);
    stage.addChild(root);
    stage.addChild(background);
    stage.addChild(newest);
    stage.addChild(older);
    stage.addChild(quad);

    EXPECT_EQ(namesUnder(stage, 405, 260), (std::vector<std::string>{"Background"}));
    EXPECT_EQ(namesUnder(stage, 405 + 80, 260), (std::vector<std::string>{"Background", "newest"}));
    EXPECT_EQ(namesUnder(stage, 405 + 200, 260), (std::vector<std::string>{"Background", "older"}));
    EXPECT_EQ(namesUnder(stage, 405 + 240, 260),
              (std::vector<std::string>{"Background", "older", "Ball"}));
    EXPECT_TRUE(namesUnder(stage, -5, 10).empty());

    // A container with a drawing of its own comes before its children.
    quad->graphics()->beginFill(0);
    quad->graphics()->drawRect(600, 200, 100, 100);
    EXPECT_EQ(namesUnder(stage, 405 + 240, 260),
              (std::vector<std::string>{"Background", "older", "Quad", "Ball"}));
}

TEST(Container, ABitmapIsHitOnItsWholeRectangle) {
    Sprite stage;
    auto picture = std::make_shared<BitmapData>(100, 50);
    auto bitmap = std::make_shared<Bitmap>(picture);
    bitmap->setName("bitmap");
    bitmap->setX(10);
    stage.addChild(bitmap);
    EXPECT_EQ(namesUnder(stage, 10, 0).size(), 1u);
    EXPECT_EQ(namesUnder(stage, 109.5, 49.5).size(), 1u);
    EXPECT_TRUE(namesUnder(stage, 110.5, 10).empty());
    EXPECT_TRUE(namesUnder(stage, 9.5, 10).empty());
}

TEST(Container, TurnedAndScaledObjectsAreTestedInTheirOwnUnits) {
    Sprite stage;
    auto arc = ring("arc");
    Matrix m;
    m.rotate(M_PI / 2);
    m.scale(0.5, 0.5);
    m.tx = 100;
    m.ty = 100;
    arc->setMatrix(m);
    stage.addChild(arc);
    EXPECT_EQ(namesUnder(stage, 100 + 40, 100).size(), 1u);
    EXPECT_TRUE(namesUnder(stage, 100 + 25, 100).empty());
    EXPECT_TRUE(namesUnder(stage, 100 + 55, 100).empty());
}

TEST(Container, AChildIsHitWhereItsMovedTurnedAndScaledContainersDrawIt) {
    // stage > holder, moved by (100, 50) > quad, scaled 2, turned 90 degrees
    // and moved by (300, 250) > bar, 20 by 5 at x 50 in the quad. The bar
    // is drawn over x 390..400, y 400..440 of the stage.
    Sprite stage;
    auto holder = std::make_shared<Sprite>();
    holder->setX(100);
    holder->setY(50);
    auto quad = std::make_shared<Sprite>();
    Matrix m;
    m.scale(2, 2);
    m.rotate(M_PI / 2);
    m.translate(300, 250);
    quad->setMatrix(m);
    auto bar = std::make_shared<Sprite>();
    bar->setName("bar");
    bar->graphics()->beginFill(0xFFFFFF);
    bar->graphics()->drawRect(0, 0, 20, 5);
    bar->setX(50);
    stage.addChild(holder);
    holder->addChild(quad);
    quad->addChild(bar);

    struct Case {
        const char* where;
        double x, y;
        bool hit;
    };
    const Case cases[] = {
        {"as drawn", 395, 420, true},
        {"as drawn, near its far end", 391, 438, true},
        {"without any container's transform", 60, 2, false},
        {"without the holder's move", 295, 370, false},
        {"without the quad's turn", 520, 305, false},
        {"without the quad's scale", 397, 360, false},
    };
    // Asked on the quad, the point is still in stage units.
    const DisplayObjectContainer* const askers[] = {&stage, quad.get()};
    for (const DisplayObjectContainer* asked : askers) {
        for (const Case& c : cases) {
            EXPECT_EQ(namesUnder(*asked, c.x, c.y),
                      c.hit ? std::vector<std::string>{"bar"} : std::vector<std::string>{})
                << c.where << (asked == &stage ? ", asked on the stage" : ", asked on the quad");
        }
    }
}

// The stage's lowest picture is the ground under everything: listed first
// wherever the point is, past its own edges and past the stage's.
TEST(Stage, ItsBackdropPictureIsFirstUnderEveryPoint) {
    auto stage = std::make_shared<Stage>(810, 520);
    auto root = std::make_shared<Sprite>();  // draws nothing, like the root container
    auto background = std::make_shared<Bitmap>(std::make_shared<BitmapData>(810, 530));
    background->setName("Background");
    auto arc = ring("Arc");
    arc->setX(405);
    arc->setY(260);
    arc->setScaleX(3);
    arc->setScaleY(3);
    stage->addChild(root);
    stage->addChild(background);
    stage->addChild(arc);

    struct Case {
        double x, y;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {405, 260, {"Background"}},             // the ring's hole
        {405, 520, {"Background", "Arc"}},      // on the picture
        {405, 541, {"Background", "Arc"}},      // below the picture, on the ring
        {405, 600, {"Background"}},             // below the picture and the ring
        {-50, -50, {"Background"}},             // past the stage's corner
    };
    for (const Case& c : cases) {
        EXPECT_EQ(namesUnder(*stage, c.x, c.y), c.names) << c.x << ", " << c.y;
    }

    // After the menu the background lies below the root container.
    stage->removeChild(background);
    stage->addChildAt(background, 0);
    EXPECT_EQ(namesUnder(*stage, 405, 541), (std::vector<std::string>{"Background", "Arc"}));
}

TEST(Stage, OnlyAPictureAtTheBottomIsABackdrop) {
    auto stage = std::make_shared<Stage>(810, 520);
    auto ground = ring("ground");
    auto picture = std::make_shared<Bitmap>(std::make_shared<BitmapData>(100, 100));
    picture->setName("picture");
    stage->addChild(ground);
    stage->addChild(picture);
    // A drawing lies lowest: the picture above it is hit only on itself.
    EXPECT_TRUE(namesUnder(*stage, 300, 300).empty());
    EXPECT_EQ(namesUnder(*stage, 10, 10), (std::vector<std::string>{"picture"}));

    // A hidden picture is no ground.
    stage->removeChild(ground);
    picture->setVisible(false);
    EXPECT_TRUE(namesUnder(*stage, 300, 300).empty());
}
