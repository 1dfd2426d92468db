// MainScene.cpp — the one-time scene set-up: backgrounds, the balls, the
// volumes and first music, the pre-filled tunnel, the help picture, the score
// texts and the handlers of the first run. The sizes taken here from the
// stage stay for the whole process.
#include <string>

#include "game/Main.h"
#include "platform/display/Stage.h"
#include "platform/events/Listener.h"

namespace quolm {

using platform::Bitmap;
using platform::Event;
using platform::KeyboardEvent;
using platform::Listener;

void Main::init() {
    // 1. Once per process.
    if (inited) return;
    inited = true;

    auto stage = this->stage();
    const int stageW = stage->stageWidth();
    const int stageH = stage->stageHeight();
    const double W = stageW;
    const double H = stageH;

    // 2.
    stage->setScaleMode(platform::StageScaleMode::NO_SCALE);

    // 3. The menu's overlay keeps the bitmap the constructor made.
    menuBitmap = std::make_shared<Bitmap>(menu);
    helpBitmap = std::make_shared<Bitmap>(help);
    stageBack = std::make_shared<Bitmap>(stageBg);
    stageBack1 = std::make_shared<Bitmap>(stageBg1);
    stageBack2 = std::make_shared<Bitmap>(stageBg2);
    stageBack3 = std::make_shared<Bitmap>(stageBg3);
    stageBack4 = std::make_shared<Bitmap>(stageBg4);
    stageBack5 = std::make_shared<Bitmap>(stageBg5);
    stageBack6 = std::make_shared<Bitmap>(stageBg6);

    // 4. Every background reaches 10 pixels below the stage.
    for (const auto& background :
         {stageBack, stageBack1, stageBack2, stageBack3, stageBack4, stageBack5, stageBack6}) {
        background->setWidth(W);
        background->setHeight(static_cast<double>(stageH + 10));
    }

    // 5. The jump speed follows the height, but is capped on tall screens.
    initialSpeedStart = H > 1070 ? 22.0 : H * 0.03125;

    // 6.
    stageBackground = stageBack;
    stageBackground->setName("Background");

    // 7. White ball: a plain disc without outline, centred on its origin.
    ball->graphics()->lineStyle();
    ball->graphics()->beginFill(0xFFFFFF);
    ball->graphics()->drawCircle(0, 0, W / 30);
    ball->graphics()->endFill();
    ball->setName("Ball");
    ball->setX(W * 0.5);
    ball->setY(H - H / 3);

    // 8. Red ball under it, seen as the white one fades.
    ballRed->graphics()->lineStyle();
    ballRed->graphics()->beginFill(0xFF0000);
    ballRed->graphics()->drawCircle(0, 0, W / 30);
    ballRed->graphics()->endFill();
    ballRed->setName("BallRed");
    ballRed->setX(ball->x());
    ballRed->setY(ball->y());

    // 9.
    quad->setName("Quad");
    quad->addChild(ballRed);
    quad->addChild(ball);

    // 10. The ball starts falling.
    timer = 0.0;
    initialPos = ball->y();
    ball->addEventListener(Event::ENTER_FRAME, Listener{this, &Main::moveBallDown});

    // 11. The pivot of every turn, for good.
    center = std::make_shared<platform::Point>(W * 0.5, H * 0.5);

    // 12.
    st->setVolume(0.2);
    st2->setVolume(0.15);
    st3->setVolume(0.75);

    // 13. The first run always plays level tune B.
    stt = playSound(levelbPlay, 66666666, st3);

    // 14. The first call also puts the background and the balls on the stage.
    floorFiller();

    // 15. The help picture marks the help screen while it is on the stage.
    helpBitmap->setName("HelpBitmap");
    stage->addChild(helpBitmap);

    // 16. The menu's score box; shown at game over.
    frameDisplay->setAutoSize(platform::TextFieldAutoSize::LEFT);
    frameDisplay->setBackground(true);
    frameDisplay->setBackgroundColor(0x000000);
    frameDisplayTextFormatter->setBold(true);
    frameDisplayTextFormatter->setSize(35);
    frameDisplay->setSelectable(false);
    frameDisplay->setDefaultTextFormat(frameDisplayTextFormatter);
    frameDisplay->setHtmlText("<b>Score:</b> " + std::to_string(frameCount));
    frameDisplay->setX(370);
    frameDisplay->setY(8);
    frameDisplay->setTextColor(levelColor);

    // 17. The run's score, faint, 10 pixels in from the bottom-right corner.
    frameDisplayShow->setAutoSize(platform::TextFieldAutoSize::LEFT);
    frameDisplayShow->setBackground(false);
    frameDisplayShow->setBackgroundColor(0x000000);
    frameDisplayShowTextFormatter->setBold(true);
    frameDisplayShowTextFormatter->setSize(25);
    frameDisplayShow->setSelectable(false);
    frameDisplayShow->setDefaultTextFormat(frameDisplayShowTextFormatter);
    frameDisplayShow->setHtmlText("0");
    frameDisplayShow->setX(W - frameDisplayShow->width() - 10);
    frameDisplayShow->setY(H - frameDisplayShow->height() - 10);
    frameDisplayShow->setAlpha(0.35);
    frameDisplayShow->setTextColor(levelColor);
    stage->addChild(frameDisplayShow);

    // 18. The run's handlers. The ball's frame handler runs before onEnter
    // whatever the order here: the frame reaches children before the stage.
    stage->addEventListener(KeyboardEvent::KEY_UP, Listener{this, &Main::keyUp});
    stage->addEventListener(KeyboardEvent::KEY_DOWN, Listener{this, &Main::keyDown});
    stage->addEventListener(Event::ENTER_FRAME, Listener{this, &Main::onEnter});
}

}  // namespace quolm
