// MenuPicture.cpp — the tiles follow the click areas exactly: a gutter of
// ten pixels is centred on every boundary line, so whatever part of a
// tile the player clicks chooses that tile's level.
#include "tools/assetgen/picture/MenuPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/assetgen/Random.h"
#include "tools/assetgen/picture/Levels.h"
#include "tools/assetgen/picture/TextLayout.h"
#include "tools/assetgen/picture/Widgets.h"

namespace quolm::assetgen {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kGutter = 5.0;     // half the gap between tiles
constexpr double kMargin = 8.0;     // to the picture's outer edges
constexpr double kRowSplit = 272.0;
constexpr double kTopRowTop = 64.0;  // below the title and score strip
constexpr double kTileHeight = kRowSplit - kGutter - kTopRowTop;

struct Tile {
    int level;
    double x0, x1, y0, y1;
};

// Click areas: top row split at 297 and 513, bottom row at 298 and 513.
std::array<Tile, kLevelCount> tiles() {
    const double top0 = kTopRowTop;
    const double top1 = kRowSplit - kGutter;
    const double bottom0 = kRowSplit + kGutter;
    const double bottom1 = bottom0 + kTileHeight;
    const double right = kStageWidth - kMargin;
    return {{
        {1, kMargin, 297 - kGutter, top0, top1},
        {2, 297 + kGutter, 513 - kGutter, top0, top1},
        {3, 513 + kGutter, right, top0, top1},
        {4, kMargin, 298 - kGutter, bottom0, bottom1},
        {5, 298 + kGutter, 513 - kGutter, bottom0, bottom1},
        {6, 513 + kGutter, right, bottom0, bottom1},
    }};
}

// The background scaled to cover the tile, centred on the tunnel's middle.
FloatImage coverImage(const FloatImage& background, double width, double height, double& offsetX, double& offsetY) {
    const double scale = std::max(width / background.width(), height / background.height());
    const int w = static_cast<int>(std::ceil(background.width() * scale));
    const int h = static_cast<int>(std::ceil(background.height() * scale));
    offsetX = -(w - width) / 2.0;
    offsetY = -(h - height) / 2.0;
    return background.downscaled(w, h);
}

// A few segments of the level's tunnel, growing from the tile's centre.
void drawTunnelPreview(cairo_t* cr, const Tile& t, const Colour& colour) {
    Random random(static_cast<std::uint32_t>(t.level) * 97U + 13U);
    const double cx = (t.x0 + t.x1) / 2.0;
    const double cy = t.y0 + (t.y1 - t.y0) * 0.5;
    // Only the inner part of the tunnel, so the background shows round it.
    const double reach = (t.y1 - t.y0) * 0.6;
    for (double r = 5.0; r < reach; r *= 1.5) {
        const double thickness = r * 0.2;
        const double span = random.range(200.0, 330.0) * kPi / 180.0;
        const double start = random.range(0.0, 2.0 * kPi);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r + thickness, start, start + span);
        cairo_arc_negative(cr, cx, cy, r, start + span, start);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, 0.92);
        cairo_fill(cr);
    }
    // The ball near the bottom.
    const double ballRadius = (t.y1 - t.y0) / 22.0;
    const double by = t.y0 + (t.y1 - t.y0) * 0.82;
    cairo_arc(cr, cx, by, ballRadius, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_fill(cr);
}

void drawTile(const Canvas& canvas, const Tile& t, const FloatImage& background) {
    cairo_t* cr = canvas.cr();
    const Colour colour = levelColour(t.level);
    const double width = t.x1 - t.x0;
    const double height = t.y1 - t.y0;
    const double radius = 12.0;

    // A glow of the level's colour around the tile.
    canvas.blurredLayer(6.0, 0.45, [&](cairo_t* lc) {
        roundedRectangle(lc, t.x0, t.y0, width, height, radius);
        cairo_set_source_rgba(lc, colour.r, colour.g, colour.b, 1.0);
        cairo_set_line_width(lc, 4.0);
        cairo_stroke(lc);
    });

    cairo_save(cr);
    roundedRectangle(cr, t.x0, t.y0, width, height, radius);
    cairo_clip(cr);
    double ox = 0.0;
    double oy = 0.0;
    const FloatImage view = coverImage(background, width, height, ox, oy);
    canvas.paintImage(view, std::floor(t.x0 + ox), std::floor(t.y0 + oy));
    drawTunnelPreview(cr, t, colour);
    cairo_restore(cr);

    roundedRectangle(cr, t.x0 + 1.0, t.y0 + 1.0, width - 2.0, height - 2.0, radius - 1.0);
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, 0.95);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);

    // A dark badge in the top-left corner: "LEVEL" over the big number in
    // the level's colour.
    const TextLayout label(cr, "LEVEL", bodyFont(11.0, PANGO_WEIGHT_BOLD), 2.0);
    const TextLayout number(cr, std::to_string(t.level), titleFont(50.0));
    const double badgeX = t.x0 + 10.0;
    const double badgeY = t.y0 + 10.0;
    const double badgeW = std::max(label.width(), number.width()) + 22.0;
    const double badgeH = 84.0;
    roundedRectangle(cr, badgeX, badgeY, badgeW, badgeH, 9.0);
    cairo_set_source_rgba(cr, 0.01, 0.02, 0.05, 0.78);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, 0.55);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    canvas.setColour(Colour::hex(0xE8EEFA), 0.9);
    label.fill(cr, badgeX + (badgeW - label.width()) / 2.0, badgeY + 8.0);
    canvas.setColour(colour);
    number.fill(cr, badgeX + (badgeW - number.width()) / 2.0, badgeY + 20.0);
}

}  // namespace

std::vector<std::uint8_t> renderMenuPicture(const std::vector<FloatImage>& backgrounds) {
    if (backgrounds.size() != kLevelCount + 1) throw std::invalid_argument("renderMenuPicture: need seven backgrounds");
    Canvas canvas(kStageWidth, kStageHeight);
    cairo_t* cr = canvas.cr();

    // A dark veil over the stopped run; the tiles sit on it.
    cairo_pattern_t* veil = cairo_pattern_create_linear(0, 0, 0, kStageHeight);
    cairo_pattern_add_color_stop_rgba(veil, 0.0, 0.03, 0.04, 0.10, 0.93);
    cairo_pattern_add_color_stop_rgba(veil, 1.0, 0.01, 0.01, 0.04, 0.93);
    cairo_set_source(cr, veil);
    cairo_paint(cr);
    cairo_pattern_destroy(veil);

    // Title at the top left; the game draws the score box from (370, 8).
    const double titlePixels = 44.0;
    const double titleW = drawTitle(canvas, 16.0, 4.0, titlePixels);
    const TextLayout caption(cr, "game over", bodyFont(14.0, PANGO_WEIGHT_BOLD), 1.5);
    canvas.setColour(Colour::hex(0x9FB0D0), 0.9);
    caption.fill(cr, 16.0 + titleW + 16.0, 28.0);

    for (const Tile& tile : tiles()) drawTile(canvas, tile, backgrounds[tile.level]);

    const TextLayout hint(cr, "Click a level to play it   ·   Space plays level 1   ·   Esc quits", bodyFont(14.0));
    canvas.setColour(Colour::hex(0xB8C4DC), 0.85);
    const double footerTop = kRowSplit + kGutter + kTileHeight;
    hint.fill(cr, (kStageWidth - hint.width()) / 2.0, footerTop + (kStageHeight - footerTop - hint.height()) / 2.0);
    return canvas.png();
}

}  // namespace quolm::assetgen
