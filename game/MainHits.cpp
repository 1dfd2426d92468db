// MainHits.cpp — the end of every frame of a run: what lies in the tunnel
// under the ball hurts it or hands it a star, the ball's health (its
// opacity) recovers, and the score counts the frames played.
//
// The ball's opacity is kept unclamped: a fading ball goes below 0 and the
// run ends at the first hurt that finds it there.
#include <cmath>
#include <cstdlib>
#include <string>

#include "game/Main.h"
#include "platform/display/Stage.h"

namespace quolm {

namespace {

// A pickup shields the ball for this many frames either side of it.
constexpr int protectionFrames = 60;

}  // namespace

bool Main::hitStep() {
    auto stage = this->stage();
    const auto help = stage->getChildByName("HelpBitmap");
    if (jumping || help) return !help;

    // Beside the ball's right edge, one radius below it. The ball's own
    // coordinates are used as stage coordinates, so the tilt does not
    // move the probe.
    const platform::Point probePoint(ball->x() + ball->width() * 0.5, ball->y() + ball->height());
    stage->getObjectsUnderPoint(probePoint, hitList);
    const size_t under = hitList.size();

    if (under < 2 || wildCard != surgeCalm) {
        // Nothing but the backdrop below: a gap. A surge counts as one too.
        hurtStep(0.1);
    } else {
        // With one object the object decides; with two the older, larger
        // one; with three or more the newest.
        displayCount = under == 3 ? 2 : 1;
        const auto decider = hitList[displayCount];
        const std::string& name = decider->name();
        if (name == "ArcBlack") {
            hurtStep(0.5);
        } else if (name == "ArcRed") {
            takeRedStar(decider);
        } else if (name == "ArcGreen") {
            takeYellowStar();
        }
    }
    // Emptied, not freed: the objects go when the stage lets them go.
    hitList.clear();
    return true;
}

void Main::hurtStep(double amount) {
    if (std::abs(frameCount - frameCountSave) <= protectionFrames) return;
    // The test comes before the subtraction: the run ends on the first
    // hurt that finds the ball already faded out.
    if (ball->alpha() <= 0) {
        game0ver();
    } else {
        ball->setAlpha(ball->alpha() - amount);
    }
    playSound(errorPlay, 0, st2);
}

// The six objects just below the star in the tunnel, whatever they are,
// become full rings in the level colour where they stand.
void Main::takeRedStar(const std::shared_ptr<platform::DisplayObject>& star) {
    frameCountSave = frameCount;
    auto stage = this->stage();
    const int i = stage->getChildIndex(star);
    stage->removeChildAt(i);

    // The two lowest children are the root and the backdrop: never rings.
    for (int j = 1; j <= 6 && i - j >= 2; ++j) {
        const auto c = stage->getChildAt(i - j);
        auto r = std::make_shared<platform::Sprite>();
        const auto& g = r->graphics();
        g->lineStyle();
        g->beginFill(levelColor);
        drawArc(r, 0, 0, 60, 100, 0, 1.0, static_cast<int>(std::floor(0.5 + 359 / drawArcDetail)));
        g->endFill();
        // Position and size carry over; the turn does not.
        r->setX(c->x());
        r->setY(c->y());
        r->setScaleX(c->scaleX());
        r->setScaleY(c->scaleY());
        r->setName("Arc");
        stage->removeChildAt(i - j);
        stage->addChildAt(r, i - j);
    }

    const std::shared_ptr<platform::Sound> sounds[] = {p1Play, p2Play, p3Play};
    playSound(sounds[randomNumber(1, 3) - 1], 0, st);
}

// The tunnel surges and the ball jumps; the star stays where it is.
void Main::takeYellowStar() {
    wildCard = surgeRise;
    frameCountSave = frameCount;
    startJump({w1Play, w2Play, w3Play, w4Play, w5Play, w6Play, w7Play, w8Play, w9Play, w10Play});
}

void Main::tailStep(bool playing) {
    if (ball->alpha() < 1.0) ball->setAlpha(ball->alpha() + 0.05);
    if (playing) frameCount = frameCount + 1;
    if (frameCount % 5 != 0) return;

    // Placed by the size of the text still shown, so the corner follows a
    // change of width one update late.
    auto stage = this->stage();
    frameDisplayShow->setX(stage->stageWidth() - frameDisplayShow->width() - 10);
    frameDisplayShow->setY(stage->stageHeight() - frameDisplayShow->height() - 10);
    frameDisplay->setTextColor(levelColor);
    frameDisplayShow->setTextColor(levelColor);
    const std::string hud = " Score: " + std::to_string(frameCount) + " Level " +
                            std::to_string(levelLock) + "/6 ";
    frameDisplay->setHtmlText(hud);
    frameDisplayShow->setHtmlText(hud);
}

}  // namespace quolm
