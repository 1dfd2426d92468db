// Widgets.cpp — key caps, stars, segments, title and panels.
#include "tools/assetgen/picture/Widgets.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/picture/TextLayout.h"

namespace quolm::assetgen {

namespace {

constexpr double kPi = 3.141592653589793;

// The label is bold at 54% of the cap height: the default 26 px cap gives 14.04 px text.
Font keyFont(double height) { return bodyFont(height * 0.54, PANGO_WEIGHT_BOLD); }

}  // namespace

double keyCapWidth(cairo_t* cr, const std::string& label, double height) {
    const TextLayout text(cr, label, keyFont(height));
    // Uses the same formula as drawKeyCap, so the two must change together. A cap is at least 1.1
    // heights wide, so short labels stay near square; otherwise it is the text plus 0.3 heights of
    // padding on each side, so a 34 px cap is at least 37.4 px wide with 20.4 px of padding in
    // all.
    return std::max(height * 1.1, text.width() + height * 0.6);
}

double drawKeyCap(const Canvas& canvas, double x, double y, const std::string& label, double height) {
    cairo_t* cr = canvas.cr();
    const TextLayout text(cr, label, keyFont(height));
    const double width = std::max(height * 1.1, text.width() + height * 0.6);
    const double radius = height * 0.22;
    // The key's side, a little darker and lower, then its face.
    roundedRectangle(cr, x, y + 2.0, width, height, radius);
    cairo_set_source_rgba(cr, 0.42, 0.46, 0.56, 1.0);
    cairo_fill(cr);
    roundedRectangle(cr, x, y, width, height - 1.0, radius);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, y, 0, y + height);
    cairo_pattern_add_color_stop_rgb(face, 0.0, 0.97, 0.98, 1.0);
    cairo_pattern_add_color_stop_rgb(face, 1.0, 0.78, 0.82, 0.90);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    cairo_set_source_rgb(cr, 0.10, 0.12, 0.20);
    // Centres the label on the face, whose height is one pixel less than the cap's.
    text.fill(cr, x + (width - text.width()) / 2.0, y + (height - 1.0 - text.height()) / 2.0);
    return width;
}

void drawStar(const Canvas& canvas, double cx, double cy, double radius, const Colour& colour) {
    // A larger star (outer radius 1.1, inner 0.5) is blurred behind the sharp one, so the glow
    // reaches past its points.
    canvas.blurredLayer(radius * 0.35, 0.9, [&](cairo_t* lc) {
        starPath(lc, cx, cy, radius * 1.1, radius * 0.5, 5, 0.0);
        cairo_set_source_rgba(lc, colour.r, colour.g, colour.b, 0.9);
        cairo_fill(lc);
    });
    cairo_t* cr = canvas.cr();
    starPath(cr, cx, cy, radius, radius * 0.45, 5, 0.0);
    // The gradient's inner circle sits up and left of the centre, where the lighter tint from
    // screen() with mid-grey starts, shading out to the plain colour at the rim.
    cairo_pattern_t* fill = cairo_pattern_create_radial(cx - radius * 0.2, cy - radius * 0.3, 0, cx, cy, radius);
    const Colour light = screen(colour, Colour{0.6, 0.6, 0.6});
    cairo_pattern_add_color_stop_rgb(fill, 0.0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(fill, 1.0, colour.r, colour.g, colour.b);
    cairo_set_source(cr, fill);
    // The path is kept so the faint white rim can be stroked on the same outline.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.5);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

void drawBlackSegment(const Canvas& canvas, double x, double y, double width, double height, const Colour& arcColour) {
    cairo_t* cr = canvas.cr();
    // A slice of ring seen from inside the tunnel: a plain segment, a black
    // one, then the outline of a gap.
    const double cx = x + width * 0.5;
    // The circle's centre and radius are both 2.2 heights, so the ring's top touches y and its
    // band is 0.6 heights thick.
    const double cy = y + height * 2.2;
    const double outer = height * 2.2;
    const double inner = outer - height * 0.6;
    // Spread is the half-angle whose chord on the outer circle equals the width, clamped at 0.95
    // so asin stays defined when the box is wide for its height: width 80 and height 20 give 40/44
    // ≈ 0.91 and about 1.14 rad.
    const double spread = std::asin(std::min(0.95, width * 0.5 / outer));
    const double from = -kPi / 2 - spread;
    const double to = -kPi / 2 + spread;
    // The arc is split about 30% plain, 38% black and 32% gap, with slivers of 0.02 and 0.03 rad
    // left open between the pieces.
    const double cut1 = from + (to - from) * 0.3;
    const double cut2 = from + (to - from) * 0.68;
    // Each piece is a closed ring sector: the outer arc forward, then the inner arc back.
    auto piece = [&](double a, double b) {
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, outer, a, b);
        cairo_arc_negative(cr, cx, cy, inner, b, a);
        cairo_close_path(cr);
    };
    piece(from, cut1 - 0.02);
    canvas.setColour(arcColour);
    cairo_fill(cr);
    piece(cut1, cut2);
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.85, 0.88, 1.0, 0.85);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    piece(cut2 + 0.03, to);
    // The gap is only a dashed outline, and the dash is cleared afterwards so later strokes on the
    // shared context are solid.
    const double dashes[] = {2.5, 2.5};
    cairo_set_dash(cr, dashes, 2, 0.0);
    cairo_set_source_rgba(cr, 0.85, 0.88, 1.0, 0.6);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0.0);
}

// Builds the same layout as drawTitle, with letter spacing of 2% of the size, so the width it
// measures matches the drawn title.
double titleWidth(cairo_t* cr, double pixels) { return TextLayout(cr, "Quolm", titleFont(pixels), pixels * 0.02).width(); }

double drawTitle(const Canvas& canvas, double x, double y, double pixels) {
    cairo_t* cr = canvas.cr();
    const TextLayout text(cr, "Quolm", titleFont(pixels), pixels * 0.02);
    // A dark halo first, so the title reads over any part of the tunnel,
    // then a cool glow, then the letters with a light-to-ice gradient.
    canvas.blurredLayer(pixels * 0.12, 0.85, [&](cairo_t* lc) {
        // The halo is shifted down by 4% of the size, then both stroked with round joins at 14% of
        // the size and filled, so it surrounds every letter.
        text.path(lc, x, y + pixels * 0.04);
        cairo_set_source_rgba(lc, 0.0, 0.0, 0.02, 1.0);
        cairo_set_line_width(lc, pixels * 0.14);
        cairo_set_line_join(lc, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(lc);
        cairo_fill(lc);
    });
    canvas.blurredLayer(pixels * 0.25, 0.55, [&](cairo_t* lc) {
        text.path(lc, x, y);
        cairo_set_source_rgba(lc, 0.35, 0.65, 1.0, 1.0);
        cairo_fill(lc);
    });
    text.path(cr, x, y);
    // The gradient runs from 0.2 to 1.1 sizes below the box's top, roughly the height of the
    // letters.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y + pixels * 0.2, 0, y + pixels * 1.1);
    cairo_pattern_add_color_stop_rgb(fill, 0.0, 1.0, 1.0, 1.0);
    cairo_pattern_add_color_stop_rgb(fill, 0.55, 0.80, 0.92, 1.0);
    cairo_pattern_add_color_stop_rgb(fill, 1.0, 0.45, 0.70, 1.0);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    return text.width();
}

void drawPanel(const Canvas& canvas, double x, double y, double width, double height, double alpha) {
    cairo_t* cr = canvas.cr();
    // The corner radius is a fixed 16 px, whatever the panel's size.
    roundedRectangle(cr, x, y, width, height, 16.0);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y, 0, y + height);
    cairo_pattern_add_color_stop_rgba(fill, 0.0, 0.06, 0.07, 0.14, alpha);
    cairo_pattern_add_color_stop_rgba(fill, 1.0, 0.02, 0.03, 0.07, alpha);
    cairo_set_source(cr, fill);
    // The path is kept after filling so the rim is stroked on the same outline.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_source_rgba(cr, 0.7, 0.8, 1.0, 0.22);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

}  // namespace quolm::assetgen
