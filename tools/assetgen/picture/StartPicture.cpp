// StartPicture.cpp — one translucent pill with a Space key, "to start" and
// a reminder of the run keys, centred above the tunnel's middle.
#include "tools/assetgen/picture/StartPicture.h"

#include <algorithm>

#include "tools/assetgen/picture/TextLayout.h"
#include "tools/assetgen/picture/Widgets.h"

namespace quolm::assetgen {

std::vector<std::uint8_t> renderStartPicture() {
    Canvas canvas(kStageWidth, kStageHeight);
    cairo_t* cr = canvas.cr();

    const double capHeight = 34.0;
    const TextLayout toStart(cr, "to start", titleFont(28.0));
    const TextLayout reminder(cr, "← → spin   ·   Space jumps, up to three times   ·   ↓ turns", bodyFont(13.0));
    // The key cap is measured before anything is drawn, so the row of cap, 12 px gap and text can
    // be centred as one block.
    const double capWidth = keyCapWidth(cr, "Space", capHeight);
    const double lineWidth = capWidth + 12.0 + toStart.width();
    // The panel takes the wider of the two lines plus 24 px on each side.
    const double panelWidth = std::max(lineWidth, reminder.width()) + 48.0;
    const double panelHeight = 92.0;
    const double panelX = (kStageWidth - panelWidth) / 2.0;
    const double panelY = 118.0;
    // The panel is painted first so the key, the glow and the text all lie on top of it.
    drawPanel(canvas, panelX, panelY, panelWidth, panelHeight, 0.86);

    const double lineX = (kStageWidth - lineWidth) / 2.0;
    const double lineTop = panelY + 14.0;
    drawKeyCap(canvas, lineX, lineTop, "Space", capHeight);
    const double textX = lineX + capWidth + 12.0;
    // Centres the text's box vertically on the cap's height.
    const double textY = lineTop + (capHeight - toStart.height()) / 2.0;
    // A blurred warm copy of the text outline goes down first as a glow, and the sharp fill below
    // is painted over it at the same position.
    canvas.blurredLayer(5.0, 0.6, [&](cairo_t* lc) {
        toStart.path(lc, textX, textY);
        cairo_set_source_rgba(lc, 1.0, 0.75, 0.2, 1.0);
        cairo_fill(lc);
    });
    canvas.setColour(Colour::hex(0xFFE9A8));
    toStart.fill(cr, textX, textY);

    canvas.setColour(Colour::hex(0xC8D2E6), 0.9);
    // The reminder is centred on the stage, which is also the panel's centre, and its bottom sits
    // 12 px above the panel's bottom edge.
    reminder.fill(cr, (kStageWidth - reminder.width()) / 2.0, panelY + panelHeight - reminder.height() - 12.0);
    return canvas.png();
}

}  // namespace quolm::assetgen
