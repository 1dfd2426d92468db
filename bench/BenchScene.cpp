// BenchScene.cpp — the benchmark's frame, built like the game builds its own.
#include "bench/BenchScene.h"

#include <cairo.h>

#include <cmath>
#include <numbers>
#include <random>

#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/media/BitmapData.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"

namespace bench {

using namespace platform;

namespace {

// The game's annular sector: inner rim forward, outer rim back, in turns.
void drawArc(Graphics& g, double inner, double outer, double span, int steps) {
    // step is the share of a turn each segment covers, and turn turns it into radians. For
    // example, a span of 0.75 drawn in 25 steps gives 0.03 of a turn, or about 0.188 rad, per
    // segment.
    const double step = span / steps, turn = 2 * std::numbers::pi;
    g.moveTo(inner, 0);
    // This walks the inner rim forward from angle 0 and ends at angle span.
    for (int i = 1; i <= steps; ++i) g.lineTo(inner * std::cos(i * step * turn), inner * std::sin(i * step * turn));
    // i starts at 0, so the outer rim begins straight out from where the inner rim ended. It then
    // runs back to angle 0 through steps + 1 points.
    for (int i = 0; i <= steps; ++i) {
        g.lineTo(outer * std::cos((span - i * step) * turn), outer * std::sin((span - i * step) * turn));
    }
    // This returns to the starting point on the inner rim, so the contour closes.
    g.lineTo(inner, 0);
}

}  // namespace

// The gradient runs diagonally from the top-left to the bottom-right corner.
std::string writeBackground(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.1, 0.0, 0.3);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.0, 0.4, 0.5);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    cairo_destroy(cr);
    // The size is part of the name, so pictures of different sizes each get their own file.
    const std::string path = "/tmp/quolm-bench-background-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    return path;
}

// Removing every child first lets the same stage be rebuilt with another count. The fixed seed
// makes a given count give the same scene each time.
void buildScene(Stage& stage, int objects, const std::string& background) {
    while (stage.numChildren() > 0) stage.removeChildAt(0);
    const double w = stage.stageWidth(), h = stage.stageHeight();
    std::mt19937 random(42);
    std::uniform_real_distribution<double> unit(0.0, 1.0);

    // The picture is added first so that it lies beneath everything else.
    auto picture = std::make_shared<Bitmap>(BitmapData::load(background, 0));
    picture->setWidth(w);
    picture->setHeight(h + 10);
    stage.addChild(picture);

    // Arcs grow geometrically from 0.02 to twice the stage's width (100 units of radius).
    const int arcs = objects - 4;
    // At this scale the outer radius of 100 becomes w. With w = 810, largest is 8.1.
    const double largest = 2 * w / 200;
    for (int i = 0; i < arcs; ++i) {
        auto arc = std::make_shared<Sprite>();
        // degrees falls in 200..360. The segment count rounds degrees / 8, so 200 gives 25 and 360
        // gives 45.
        const int degrees = 200 + static_cast<int>(unit(random) * 161);
        arc->graphics()->lineStyle();
        // Every seventh arc, starting at index 3, is black.
        arc->graphics()->beginFill(i % 7 == 3 ? 0x000000 : 0x0033CC);
        drawArc(*arc->graphics(), 60, 100, degrees / 359.0, static_cast<int>(std::floor(degrees / 8.0 + 0.5)));
        arc->graphics()->endFill();
        // The exponent runs from 0 to 1. With 21 arcs and w = 810, i = 10 gives 0.02 * sqrt(405) ≈
        // 0.402. A single arc takes the largest scale.
        const double scale = 0.02 * std::pow(largest / 0.02, arcs > 1 ? static_cast<double>(i) / (arcs - 1) : 1.0);
        // Each arc draws its span first and then its rotation, so reordering these calls changes
        // the scene.
        arc->setRotation(unit(random) * 360);
        arc->setScaleX(scale);
        arc->setScaleY(scale);
        arc->setX(w / 2);
        arc->setY(h / 2);
        // The smallest, newest arc lies lowest, as in the game.
        stage.addChild(arc);
    }

    // Both discs share the same centre and radius, and the white one is added last, so it covers
    // the red one.
    for (const int color : {0xFF0000, 0xFFFFFF}) {
        auto ball = std::make_shared<Sprite>();
        ball->graphics()->lineStyle();
        ball->graphics()->beginFill(color);
        ball->graphics()->drawCircle(0, 0, w / 30);
        ball->graphics()->endFill();
        ball->setX(w / 2);
        ball->setY(h * 0.85);
        stage.addChild(ball);
    }

    auto score = std::make_shared<TextField>();
    auto format = std::make_shared<TextFormat>();
    format->setBold(true);
    format->setSize(20);
    score->setDefaultTextFormat(format);
    // The size follows the text, so width() and height() are read only after setHtmlText. That
    // keeps the field 10 px in from the bottom-right corner.
    score->setAutoSize(TextFieldAutoSize::LEFT);
    score->setTextColor(0x0000FF);
    score->setHtmlText("<b>12345</b>");
    score->setX(w - score->width() - 10);
    score->setY(h - score->height() - 10);
    stage.addChild(score);
}

}  // namespace bench
