// MainBall.cpp — the ball's fall, bounce, rest and rise, one parabola step a
// frame; jumps; and the run's keys (steering flags, Space, quitting).
//
// The ball moves through one of two frame handlers on the ball itself,
// swapped as it lands and tops out. A handler subscribed while the ball's
// own frame event is being sent first runs in the next frame, so the ball
// never moves twice in a frame.
#include <cmath>

#include "game/KeyCodes.h"
#include "game/Main.h"
#include "platform/display/Stage.h"
#include "platform/events/Listener.h"
#include "platform/system/System.h"

namespace quolm {

using platform::Event;
using platform::KeyboardEvent;
using platform::Listener;
using namespace keys;

void Main::moveBallDown(Event&) {
    timer = timer + 1;
    ball->setY(initialPos + (0.5 * gravity) * timer * timer);
    ballRed->setY(ball->y());

    // Landed once the ball's height past its centre reaches below the stage.
    if (!(ball->y() + ball->height() > stage()->stageHeight())) return;
    finalPos = ball->y();
    ball->removeEventListener(Event::ENTER_FRAME, Listener{this, &Main::moveBallDown});

    // A fall shorter than a tenth of the ball ends in rest, silently.
    if (ball->height() * 0.1 > finalPos - initialPos) {
        ball->removeEventListener(Event::ENTER_FRAME, Listener{this, &Main::moveBallUp});
        // A jump always falls far enough to bounce, unless the window has
        // shrunk under the ball: then every fall starts below the floor and
        // ends in rest. The jump ends here as a bounce would end it, or the
        // hit tests would never come back and the run could never end.
        if (jumping) {
            jumping = false;
            jumpCount = 0;
        }
        return;
    }

    // Bounce.
    const int r = randomNumber(1, 14);
    const std::shared_ptr<platform::Sound> hits[] = {
        hit1Play, hit2Play, hit3Play,  hit4Play,  hit5Play,  hit6Play,  hit7Play,
        hit8Play, hit9Play, hit10Play, hit11Play, hit12Play, hit13Play, hit14Play};
    playSound(hits[r - 1], 0, st);
    jumping = false;
    jumpCount = 0;
    initialSpeed = std::sqrt(2 * std::fabs(finalPos - initialPos)) * decay;
    timer = 0;
    currentPos = ball->y();
    ball->addEventListener(Event::ENTER_FRAME, Listener{this, &Main::moveBallUp});
}

void Main::moveBallUp(Event&) {
    timer = timer + 1;
    const double previous = ball->y();
    ball->setY((currentPos - initialSpeed * timer) + timer * timer * (0.5 * gravity));
    ballRed->setY(ball->y());
    // Past the top: fall from the first position below it.
    if (ball->y() > previous) startFall();
}

void Main::startFall() {
    ball->removeEventListener(Event::ENTER_FRAME, Listener{this, &Main::moveBallUp});
    timer = 0;
    initialPos = ball->y();
    ball->addEventListener(Event::ENTER_FRAME, Listener{this, &Main::moveBallDown});
}

void Main::startJump(const SoundSet& sounds) {
    jumpCount = jumpCount + 1;
    jumpLock = true;
    // Three jumps before the ball bounces again; later ones still count.
    if (jumpCount > 3) return;
    jumping = true;
    ball->removeEventListener(Event::ENTER_FRAME, Listener{this, &Main::moveBallDown});
    timer = 0;
    currentPos = ball->y();
    initialSpeed = initialSpeedStart;
    // Already rising: the rise simply starts again from here.
    ball->addEventListener(Event::ENTER_FRAME, Listener{this, &Main::moveBallUp});
    const int r = randomNumber(1, 10);
    playSound(sounds[r - 1], 0, st);
}

bool Main::removeOverlay() {
    auto stage = this->stage();
    auto overlay = stage->getChildByName("HelpBitmap");
    if (!overlay) return false;
    stage->removeChild(overlay);
    return true;
}

void Main::keyDown(KeyboardEvent& event) {
    switch (event.keyCode()) {
        case kEscape:
        case kQ:
            platform::System::exit(0);
            break;
        case kSpace:
            // The first Space of a run ends its help screen; the score text
            // comes to the top.
            if (removeOverlay()) stage()->addChild(frameDisplayShow);
            startJump({jump1Play, jump2Play, jump3Play, jump4Play, jump5Play, jump6Play, jump7Play,
                       jump8Play, jump9Play, jump10Play});
            break;
        case kLeft:
        case kA:
            arrowKeyLeft = true;
            break;
        case kRight:
        case kD:
            arrowKeyRight = true;
            break;
        case kDown:
        case kS:
            arrowKeyDown = true;
            break;
        default:
            break;
    }
}

void Main::keyUp(KeyboardEvent& event) {
    switch (event.keyCode()) {
        case kLeft:
        case kA:
            arrowKeyLeft = false;
            break;
        case kRight:
        case kD:
            arrowKeyRight = false;
            break;
        case kDown:
        case kS:
            arrowKeyDown = false;
            break;
        default:
            break;
    }
}

// Like Space, except that the score text is not brought up.
void Main::stageTouch(platform::TouchEvent&) {
    jumpLock = true;
    removeOverlay();
    startJump({jump1Play, jump2Play, jump3Play, jump4Play, jump5Play, jump6Play, jump7Play,
               jump8Play, jump9Play, jump10Play});
}

// Tilting steers once the player has jumped in this run.
void Main::updateAcc(platform::AccelerometerEvent& event) {
    const double y = event.accelerationY();
    if (jumpLock && y < -0.035) {
        arrowKeyLeft = true;
        arrowKeyRight = false;
    } else if (jumpLock && y > 0.035) {
        arrowKeyLeft = false;
        arrowKeyRight = true;
    } else {
        arrowKeyLeft = false;
        arrowKeyRight = false;
    }
}

}  // namespace quolm
