// MainFrameLoop.cpp — the frame handler of a run: the tunnel's spin under
// the steering keys, the tilt of the balls, the birth of new tunnel objects
// at the centre, and their growth towards the player with the surge of a
// yellow star and the removal of objects that have outgrown the screen.
// The hits and the score that end each frame are in MainHits.cpp.
#include <cmath>

#include "game/Main.h"
#include "platform/display/Stage.h"

namespace quolm {

namespace {

// What the pen is given for a star pickup.
struct StarParameters {
    double starsX = 10;
    double starsY = 20;
    int starsNumOfCorners = 5;
    double starsRadiusInside = 5;
    double starsRadiusOutside = 15;
    double starsRotation = 0;
};

}  // namespace

bool Main::isTunnelObject(const std::string& name) {
    return name == "Arc" || name == "ArcRed" || name == "ArcGreen" || name == "ArcBlack";
}

void Main::onEnter(platform::Event&) {
    spinStep();
    tiltStep();
    spawnStep();
    growthStep();
    // After the tunnel has moved. A game over in the hit step still lets
    // the frame finish.
    const bool playing = hitStep();
    tailStep(playing);
}

// Left and Right first flip a spin the other way, then speed it up to the
// limit; released, the spin winds back to exactly 0. Down adds a steady
// counter-clockwise push.
void Main::spinStep() {
    double s = speedSlide;
    const double p = speedSlidePower;
    const double max = speedSlideMax;

    if (arrowKeyLeft && std::fabs(s) < max) {
        if (s > 0) {
            s = -s;
        } else {
            s -= 3 * p;
        }
    } else if (s < 0) {
        if (s > -2 * p) {
            s = 0;
        } else {
            s += 2 * p;
        }
    }

    if (arrowKeyRight && std::fabs(s) < max) {
        if (s < 0) {
            s = -s;
        } else {
            s += 3 * p;
        }
    } else if (s > 0) {
        if (s < 2 * p) {
            s = 0;
        } else {
            s -= 2 * p;
        }
    }

    if (arrowKeyDown) s -= p;

    speedSlide = s;
}

// The balls' container swings about the stage centre, up to 35 degrees each
// way; the counters always equal the turn each key has applied.
void Main::tiltStep() {
    if (arrowKeyLeft) {
        if (tickerLeft <= 34) {
            tickerLeft += 1;
            rotateCenter(quad, 1, 1);
        } else {
            rotateCenter(quad, -2, 1);
            tickerLeft -= 2;
        }
    } else if (tickerLeft > 0) {
        rotateCenter(quad, -2, 1);
        tickerLeft -= 2;
    }

    if (arrowKeyRight) {
        if (tickerRight <= 34) {
            tickerRight += 1;
            rotateCenter(quad, -1, 1);
        } else {
            rotateCenter(quad, 2, 1);
            tickerRight -= 2;
        }
    } else if (tickerRight > 0) {
        rotateCenter(quad, 2, 1);
        tickerRight -= 2;
    }
}

// A new object once the newest has grown past 0.028. One in ten is a
// pickup: a yellow star, a red star, or above level 2 also a black arc.
void Main::spawnStep() {
    auto stage = this->stage();
    if (!(stage->getChildAt(2)->scaleX() > 0.028)) return;

    auto s = std::make_shared<platform::Sprite>();
    const auto& g = s->graphics();

    // The random draws come in this order: span, pickup, kind (pickups
    // only), full ring, star notch (stars only), orientation.
    radRandom = randomNumber(radRandMinimum, radRand);

    enum class Kind { Arc, YellowStar, RedStar, BlackArc };
    Kind kind = Kind::Arc;
    if (randomNumber(0, 5) == 0) {
        const int kindRoll = randomNumber(0, 2);
        if (kindRoll == 0) {
            kind = Kind::YellowStar;
        } else if (kindRoll == 1 && levelLock > 2) {
            kind = Kind::BlackArc;
        } else {
            kind = Kind::RedStar;
        }
    }
    const bool star = kind == Kind::YellowStar || kind == Kind::RedStar;

    int color = levelColor;
    const char* name = "Arc";
    switch (kind) {
        case Kind::Arc: break;
        case Kind::YellowStar: color = 0xFFFF00; name = "ArcGreen"; break;
        case Kind::RedStar: color = 0xFF0000; name = "ArcRed"; break;
        case Kind::BlackArc: color = 0x000000; name = "ArcBlack"; break;
    }

    // Arcs have no outline; stars get the pen's default one.
    if (!star) g->lineStyle();
    g->beginFill(color);

    // Every kind rolls for a full ring; only arcs draw one.
    radRandomChance = randomNumber(0, radRandTiltChance);
    if (radRandomChance == 0) radRandom = 360;

    if (star) {
        StarParameters stars;
        stars.starsRadiusInside = randomNumber(5, 6);
        starsPen = std::make_shared<Pen>(g);
        starsPen->drawStar(stars.starsX, stars.starsY, stars.starsNumOfCorners,
                           stars.starsRadiusInside, stars.starsRadiusOutside, stars.starsRotation);
    } else if (radRandomChance == 0) {
        // 360/359 of a turn: a full ring that overlaps itself a little.
        drawArc(s, 0, 0, 60, 100, 0, 360.0 / 359,
                static_cast<int>(std::floor(360 / drawArcDetail + 0.5)));
    } else {
        drawArc(s, 0, 0, 60, 100, 0, radRandom / 359.0,
                static_cast<int>(std::floor(radRandom / drawArcDetail + 0.5)));
    }
    g->endFill();

    s->setX(stage->stageWidth() * 0.5);
    s->setY(stage->stageHeight() * 0.5);
    s->setScaleX(0.02);
    s->setScaleY(0.02);
    rotateCenter(s, randomNumber(0, 360), 1);
    s->setName(name);
    stage->addChildAt(s, 2);
}

// Every tunnel object turns by the spin and grows, newest first; the first
// one found wider than 1.7 screens leaves, and the older ones wait a frame.
void Main::growthStep() {
    auto stage = this->stage();
    const int n = stage->numChildren();
    for (int k = 0; k <= n - 2; ++k) {
        childSelect = stage->getChildAt(k);
        if (!isTunnelObject(childSelect->name())) continue;
        if (childSelect->width() > 1.7 * stage->stageWidth()) {
            stage->removeChild(childSelect);
            return;
        }
        surgeStep();
        rotateCenter(childSelect, speedSlide, wildStep - wildStepSpeed);
    }
}

// One step of the surge per object grown: calm keeps the factor at 1.025; a
// yellow star's surge climbs by 0.03 past 1.6, then falls back by 0.005.
void Main::surgeStep() {
    switch (wildCard) {
        case surgeCalm:
            wildStep = 1.025;
            break;
        case surgeRise:
            wildStep += 0.03;
            if (wildStep > 1.6) wildCard = surgeFall;
            break;
        case surgeFall:
            wildStep -= 0.005;
            if (wildStep <= 1.025) {
                wildStep = 1.025;
                wildCard = surgeCalm;
            }
            break;
        default:
            break;
    }
}

}  // namespace quolm
