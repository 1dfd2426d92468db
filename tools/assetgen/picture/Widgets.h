// Widgets.h — small drawn pieces the overlays and the menu share: key
// caps, the two kinds of star, a black tunnel segment, the game's title
// and dark translucent panels. Each draws at a given place and tells how
// wide it came out, so callers can lay rows out from measured sizes.
#pragma once

#include <string>

#include "tools/assetgen/picture/Canvas.h"

namespace quolm::assetgen {

inline constexpr int kStageWidth = 810;
inline constexpr int kStageHeight = 520;

inline constexpr double kKeyHeight = 26.0;

// Width a key cap with `label` will take.
double keyCapWidth(cairo_t* cr, const std::string& label, double height = kKeyHeight);
// Draws the cap with its top-left corner at (x, y); returns its width.
double drawKeyCap(const Canvas& canvas, double x, double y, const std::string& label, double height = kKeyHeight);

// A glowing five-pointed star of `colour` centred at (cx, cy).
void drawStar(const Canvas& canvas, double cx, double cy, double radius, const Colour& colour);

// A piece of tunnel as the ball meets it: a segment of `arcColour`, a
// black segment, then a gap.
void drawBlackSegment(const Canvas& canvas, double x, double y, double width, double height, const Colour& arcColour);

// "Quolm" in the title face with a soft shadow under it; (x, y) is the
// top-left of the text box. Returns the text's width.
double drawTitle(const Canvas& canvas, double x, double y, double pixels);
double titleWidth(cairo_t* cr, double pixels);

// A rounded dark translucent panel with a faint rim.
void drawPanel(const Canvas& canvas, double x, double y, double width, double height, double alpha);

}  // namespace quolm::assetgen
