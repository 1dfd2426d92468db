// A frame of the game's kind, once the scene is built, takes nothing from
// the heap on our side: no matrix per object, no list per walk of the
// display list. Every allocation of this test process is counted.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/Listener.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/text/TextField.h"
#include "tests/platform/allocation/CountingHeap.h"

using namespace platform;

TEST(Frame, AFrameOfTurningGrowingShapesAllocatesNothing) {
    HeadlessApp app;
    app.start();
    Stage& stage = *app.stage();
    double widths = 0;
    // Thirty arcs that turn and grow about the centre every frame and are
    // measured, as the tunnel's are, and a ball with a handler of its own.
    for (int i = 0; i < 30; ++i) {
        auto arc = std::make_shared<Sprite>();
        arc->graphics()->beginFill(0x0033CC);
        arc->graphics()->moveTo(60, 0);
        for (int k = 1; k <= 40; ++k) arc->graphics()->lineTo(100 * std::cos(k * 0.1), 100 * std::sin(k * 0.1));
        arc->graphics()->endFill();
        arc->setX(405);
        arc->setY(260);
        arc->setScaleX(0.02 * (i + 1));
        arc->setScaleY(0.02 * (i + 1));
        Sprite* self = arc.get();
        arc->addEventListener(Event::ENTER_FRAME, Listener([self, &widths](Event&) {
                                  Matrix m = self->transform().matrix();
                                  m.tx -= 405;
                                  m.ty -= 260;
                                  m.rotate(0.01);
                                  m.scale(1.001, 1.001);
                                  m.tx += 405;
                                  m.ty += 260;
                                  self->transform().setMatrix(m);
                                  widths += self->width();
                              }));
        stage.addChildAt(arc, 0);
    }
    auto ball = std::make_shared<Sprite>();
    ball->graphics()->beginFill(0xFFFFFF);
    ball->graphics()->drawCircle(0, 0, 27);
    ball->graphics()->endFill();
    Sprite* ballSelf = ball.get();
    ball->addEventListener(Event::ENTER_FRAME, Listener([ballSelf](Event&) { ballSelf->setY(ballSelf->y() + 1); }));
    stage.addChild(ball);
    auto score = std::make_shared<TextField>();
    score->setAutoSize(TextFieldAutoSize::LEFT);
    score->setText("0");
    stage.addChild(score);
    // The first frames send each shape to the back end once.
    app.frame(5);
    const long before = allocationsSoFar();
    app.frame(60);
    EXPECT_EQ(allocationsSoFar() - before, 0);
    EXPECT_GT(widths, 0);
}
