// MainMenu.cpp — the end of a run, the menu, and the start of the next run
// at the level that a click on the menu chose.
//
// The three screens have no state variable: which handlers are subscribed
// and which children lie on the stage tell them apart. Every handler a
// screen needs is subscribed when the screen is entered and unsubscribed
// when it is left, so no number of game overs adds a listener twice.
#include "game/KeyCodes.h"
#include "game/LevelPreset.h"
#include "game/Main.h"
#include "platform/display/Stage.h"
#include "platform/events/Listener.h"
#include "platform/system/System.h"

namespace quolm {

using platform::Event;
using platform::KeyboardEvent;
using platform::Listener;
using platform::MouseEvent;
using namespace keys;

// Called from the frame handler, which then finishes its frame.
void Main::game0ver() {
    auto stage = this->stage();
    stage->removeEventListener(Event::ENTER_FRAME, Listener{this, &Main::onEnter});
    stage->removeEventListener(KeyboardEvent::KEY_UP, Listener{this, &Main::keyUp});
    stage->removeEventListener(KeyboardEvent::KEY_DOWN, Listener{this, &Main::keyDown});
    ball->removeEventListener(Event::ENTER_FRAME, Listener{this, &Main::moveBallUp});
    ball->removeEventListener(Event::ENTER_FRAME, Listener{this, &Main::moveBallDown});

    // The level tunes stop; the menu tune's channel is the only one left.
    stt->stop();
    stt2->stop();
    stt3 = playSound(menuMp3Play, 99999, st2);
    playSound(gameoverPlay, 0, st3);

    jumpLock = false;
    stage->addEventListener(MouseEvent::CLICK, Listener{this, &Main::onMenu});
    // The menu over the frozen tunnel, and the last score over the menu.
    stage->addChild(menuBitmap);
    stage->removeChild(frameDisplayShow);
    stage->addChild(frameDisplay);
    stage->addEventListener(KeyboardEvent::KEY_DOWN, Listener{this, &Main::keyDownMenu});
}

void Main::onMenu(MouseEvent& event) {
    auto stage = this->stage();
    // Only the press that leaves the menu reaches a menu handler.
    stage->removeEventListener(MouseEvent::CLICK, Listener{this, &Main::onMenu});
    stage->removeEventListener(KeyboardEvent::KEY_DOWN, Listener{this, &Main::keyDownMenu});
    stage->removeChild(menuBitmap);
    stage->removeChild(stageBackground);

    // The ball starts from the current stage size.
    ball->setAlpha(1.0);
    ball->setX(stage->stageWidth() * 0.5);
    const double H = stage->stageHeight();
    ball->setY(H - H / 3);
    ballRed->setX(ball->x());
    ballRed->setY(ball->y());

    frameCount = 0;
    stage->removeChild(frameDisplay);

    timer = 0;
    initialPos = ball->y();
    ball->addEventListener(Event::ENTER_FRAME, Listener{this, &Main::moveBallDown});

    if (auto help = stage->getChildByName("HelpBitmap")) stage->removeChild(help);
    stage->removeChild(frameDisplayShow);
    menutrBitmap->setName("HelpBitmap");
    stage->addChild(menutrBitmap);

    // Every tunnel object of the run before goes, whatever its kind.
    for (int k = stage->numChildren() - 1; k >= 0; --k) {
        if (isTunnelObject(stage->getChildAt(k)->name())) stage->removeChildAt(k);
    }

    chooseLevel(event.stageX(), event.stageY());
    // Below the root container, so that the new run's arcs start at index 2.
    stageBackground->setName("Background");
    stage->addChildAt(stageBackground, 0);

    stt->stop();
    stt2->stop();
    stt3->stop();
    if (randomNumber(0, 1) == 1) {
        stt = playSound(levelbPlay, 999999, st3);
    } else {
        stt2 = playSound(levelaPlay, 999999, st3);
    }

    floorFiller();

    // Subscribed during the dispatch of the key or click that got here, so
    // that press does not reach them too.
    stage->addEventListener(KeyboardEvent::KEY_UP, Listener{this, &Main::keyUp});
    stage->addEventListener(KeyboardEvent::KEY_DOWN, Listener{this, &Main::keyDown});
    stage->addEventListener(Event::ENTER_FRAME, Listener{this, &Main::onEnter});
}

// The tiles: two rows split at y 272, the upper one at x 297 and 513, the
// lower one at 298 and 513. Every test that holds writes its level, so the
// last one wins; a point on a boundary matches none and replays the level
// before.
void Main::chooseLevel(double x, double y) {
    int chosen = 0;
    if (x < 297 && y < 272) chosen = 1;
    if (297 < x && x < 513 && y < 272) chosen = 2;
    if (x > 513 && y < 272) chosen = 3;
    if (y > 272 && x < 298) chosen = 4;
    if (y > 272 && 298 < x && x < 513) chosen = 5;
    if (y > 272 && x > 513) chosen = 6;
    if (y > 520 && x > 520) chosen = 1;
    if (chosen == 0) return;

    const LevelPreset& level = levelPresets[chosen - 1];
    levelLock = level.levelLock;
    radRand = level.radRand;
    radRandTiltChance = level.radRandTiltChance;
    wildStepSpeed = level.wildStepSpeed;
    levelColor = level.levelColor;
    stageBackground = this->*level.background;
}

void Main::keyDownMenu(KeyboardEvent& event) {
    switch (event.keyCode()) {
        case kEscape:
        case kQ:
            platform::System::exit(0);
            break;
        case kSpace:
        case kLineFeed: {
            // Straight to the menu handler, as a click at (0, 0): level 1.
            MouseEvent click(MouseEvent::CLICK);
            onMenu(click);
            break;
        }
        default:
            break;
    }
}

}  // namespace quolm
