// MainTunnel.cpp — the tunnel's building blocks: ring segments, turning and
// growing about the stage centre, the game's random numbers, and the pre-fill
// that starts every run with a full tunnel and a straight runway of ten arcs
// under the ball.
#include <cmath>

#include "game/Main.h"
#include "platform/display/Stage.h"
#include "platform/utils/Math.h"

namespace quolm {

using platform::Math;

namespace {

// The pre-fill grows the arcs and the stars, not the black arcs: there are
// none when a run starts.
bool isFillerGrown(const std::string& name) {
    return name == "Arc" || name == "ArcRed" || name == "ArcGreen";
}

}  // namespace

void Main::drawArc(std::shared_ptr<platform::Sprite> sprite, double centerX, double centerY,
                   int innerRadius, int outerRadius, double start, double span, int steps) {
    const auto& g = sprite->graphics();
    const double turn = Math::PI + Math::PI;
    const double dA = span / steps;

    const double p0x = centerX + innerRadius * std::cos(turn * start);
    const double p0y = centerY + innerRadius * std::sin(turn * start);
    g->moveTo(p0x, p0y);
    // Inner rim, forward.
    for (int i = 1; i <= steps; ++i) {
        const double a = (i * dA + start) * turn;
        g->lineTo(centerX + innerRadius * std::cos(a), centerY + innerRadius * std::sin(a));
    }
    // Radial edge at the end, then the outer rim backward.
    const double e = start + span;
    for (int i = 0; i <= steps; ++i) {
        const double a = turn * (e - i * dA);
        g->lineTo(centerX + outerRadius * std::cos(a), centerY + outerRadius * std::sin(a));
    }
    // Radial edge at the start closes the outline.
    g->lineTo(p0x, p0y);
}

void Main::rotateCenter(std::shared_ptr<platform::DisplayObject> object, double degrees,
                        double factor) {
    // One matrix serves every turn, frame after frame.
    if (!m) m = std::make_shared<platform::Matrix>();
    *m = object->transform().matrix();
    m->tx = m->tx - center->x;
    m->ty = m->ty - center->y;
    m->rotate(degrees * (Math::PI / 180));
    m->scale(factor, factor);
    m->tx = m->tx + center->x;
    m->ty = m->ty + center->y;
    object->transform().setMatrix(*m);
}

int Main::randomNumber(int low, int high) { return randomNumberFrom(Math::random(), low, high); }

int Main::randomNumberFrom(double r, int low, int high) {
    const double d = static_cast<double>(high - low);
    return low + static_cast<int>(std::floor(r * d + 0.5));
}

void Main::floorFiller() {
    // 1. The run's values.
    ball->setAlpha(1.0);
    jumping = true;
    speedSlidePower = 0.05;
    initial = 10;
    speedSlideMax = 4.0;
    arrowKeyDown = false;
    arrowKeyLeft = false;
    arrowKeyRight = false;
    speedSlide = 0.0;

    // 2. Once per process.
    if (once) {
        stage()->addChild(stageBackground);
        stage()->addChild(quad);
        once = false;
    }

    // 3. Grow everything by 3 % a pass, adding an arc whenever the newest
    // has grown past 0.028, until one arc is as wide as width2. The topmost
    // child is never looked at.
    bool going = true;
    while (going) {
        auto stage = this->stage();
        const int n = stage->numChildren();
        for (int i = 0; i <= n - 2; ++i) {
            auto c = stage->getChildAt(i);
            childSelect = c;
            if (!isFillerGrown(c->name())) continue;
            if (c->width() >= width2) {
                going = false;
            } else {
                rotateCenter(c, speedSlide * 2, 1.03);
            }
        }
        if (stage->getChildAt(2)->scaleX() > 0.028) placeFillerArc();
    }
}

// 4. One arc at the centre at scale 0.02, inserted at index 2 as the newest:
// a runway arc straight below the centre while runway arcs are due, else a
// random span at a random angle.
void Main::placeFillerArc() {
    auto s = std::make_shared<platform::Sprite>();
    s->graphics()->lineStyle();
    s->graphics()->beginFill(levelColor);
    radRandom = randomNumber(radRandMinimum, radRand);
    if (initial > 0) {
        initial = initial - 1;
        drawArc(s, 0, 0, 60, 100, 0.2, 36.0 / 359,
                static_cast<int>(std::floor(36 / drawArcDetail + 0.5)));
    } else {
        drawArc(s, 0, 0, 60, 100, 0.0, radRandom / 359.0,
                static_cast<int>(std::floor(radRandom / drawArcDetail + 0.5)));
        // Turned while still at the origin and at scale 1; the position and
        // scale set below keep the turn.
        rotateCenter(s, randomNumber(0, 360), 1.0);
    }
    s->graphics()->endFill();
    auto stage = this->stage();
    s->setX(stage->stageWidth() * 0.5);
    s->setY(stage->stageHeight() * 0.5);
    s->setScaleX(0.02);
    s->setScaleY(0.02);
    s->setName("Arc");
    stage->addChildAt(s, 2);
}

}  // namespace quolm
