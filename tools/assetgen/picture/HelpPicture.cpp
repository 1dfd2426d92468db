// HelpPicture.cpp — rows of keys or icons on the left and a short line of
// text on the right, measured first and then centred in one panel.
#include "tools/assetgen/picture/HelpPicture.h"

#include <algorithm>
#include <string>
#include <variant>

#include "tools/assetgen/picture/TextLayout.h"
#include "tools/assetgen/picture/Widgets.h"

namespace quolm::assetgen {

namespace {

struct Key {
    std::string label;
};
struct Word {
    std::string text;
};
struct StarIcon {
    Colour colour;
};
struct SegmentIcon {};
using Item = std::variant<Key, Word, StarIcon, SegmentIcon>;

// The `left` items are drawn right-aligned against the text column; `text` is measured and filled
// as Pango markup.
struct Row {
    std::vector<Item> left;
    std::string text;  // Pango markup
};

constexpr double kItemGap = 6.0;
constexpr double kRowHeight = 30.0;
const Colour kTextColour = Colour::hex(0xE4EAF6);
const Colour kRed = Colour::hex(0xFF2A2A);
const Colour kYellow = Colour::hex(0xFFD21A);

// The function-local static builds the rows once; both measuring and drawing walk this same list.
const std::vector<Row>& rows() {
    static const std::vector<Row> kRows = {
        {{Key{"←"}, Key{"→"}, Word{"or"}, Key{"A"}, Key{"D"}}, "spin the tunnel and tilt the ball"},
        {{Key{"Space"}}, "jump, up to three times before the ball lands"},
        {{Key{"↓"}, Word{"or"}, Key{"S"}}, "turn the tunnel"},
        {{StarIcon{kRed}}, "<span foreground='#ff6b6b' weight='bold'>red star</span>: the next six segments become full rings"},
        {{StarIcon{kYellow}}, "<span foreground='#ffe04a' weight='bold'>yellow star</span>: bounces the ball, speeds the tunnel up"},
        {{SegmentIcon{}}, "black segments and gaps fade the ball"},
        {{Key{"Esc"}, Word{"or"}, Key{"Q"}}, "quit"},
    };
    return kRows;
}

Font rowFont() { return bodyFont(16.0); }

// Key caps take their measured cap width and words take their laid-out text width. A star takes a
// square of kKeyHeight, and the segment icon takes 2.4 key heights.
double itemWidth(cairo_t* cr, const Item& item) {
    if (const auto* key = std::get_if<Key>(&item)) return keyCapWidth(cr, key->label);
    if (const auto* word = std::get_if<Word>(&item)) return TextLayout(cr, word->text, rowFont()).width();
    if (std::holds_alternative<StarIcon>(item)) return kKeyHeight;
    return kKeyHeight * 2.4;
}

// Each item is counted with a trailing gap, and the last gap is then taken off. Three items give
// w1 + w2 + w3 + 12.
double cellWidth(cairo_t* cr, const Row& row) {
    double width = 0.0;
    for (const Item& item : row.left) width += itemWidth(cr, item) + kItemGap;
    return width - kItemGap;
}

// Draws the row's left cell so that it ends at `right`; `top` is the row's top.
void drawCell(const Canvas& canvas, const Row& row, double right, double top) {
    cairo_t* cr = canvas.cr();
    // Starts at `right` minus the cell's width, so every row's left cell ends at the same x.
    double x = right - cellWidth(cr, row);
    // Centres a key cap in the 30-pixel row, raised by one pixel.
    const double keyTop = top + (kRowHeight - kKeyHeight) / 2.0 - 1.0;
    for (const Item& item : row.left) {
        const double width = itemWidth(cr, item);
        if (const auto* key = std::get_if<Key>(&item)) {
            drawKeyCap(canvas, x, keyTop, key->label);
        } else if (const auto* word = std::get_if<Word>(&item)) {
            const TextLayout text(cr, word->text, rowFont());
            canvas.setColour(kTextColour, 0.7);
            text.fill(cr, x, top + (kRowHeight - text.height()) / 2.0);
        } else if (const auto* star = std::get_if<StarIcon>(&item)) {
            drawStar(canvas, x + width / 2.0, top + kRowHeight / 2.0, kKeyHeight * 0.5, star->colour);
        } else {
            drawBlackSegment(canvas, x, keyTop + 1.0, width, kKeyHeight - 2.0, Colour::hex(0x0000FF));
        }
        // The same item widths and gap as cellWidth, so the last item ends exactly at `right`.
        x += width + kItemGap;
    }
}

}  // namespace

std::vector<std::uint8_t> renderHelpPicture() {
    Canvas canvas(kStageWidth, kStageHeight);
    cairo_t* cr = canvas.cr();

    const double titlePixels = 52.0;
    // The title is centred across the stage, 4 pixels from the top.
    drawTitle(canvas, (kStageWidth - titleWidth(cr, titlePixels)) / 2.0, 4.0, titlePixels);

    // Measure the rows, then size the panel around them.
    double leftWidth = 0.0;
    double textWidth = 0.0;
    // Both columns are sized to their widest entry, so the panel fits every row.
    for (const Row& row : rows()) {
        leftWidth = std::max(leftWidth, cellWidth(cr, row));
        textWidth = std::max(textWidth, TextLayout(cr, row.text, rowFont()).width());
    }
    const double padding = 20.0;
    const double columnGap = 16.0;
    const double startHeight = 44.0;
    const double panelWidth = padding * 2 + leftWidth + columnGap + textWidth;
    // Top padding 12, seven rows of 30 (210), 44 for the start line and bottom padding 10: 276 in
    // all.
    const double panelHeight = padding * 0.6 + kRowHeight * rows().size() + startHeight + padding * 0.5;
    const double panelX = (kStageWidth - panelWidth) / 2.0;
    const double panelY = 66.0;
    drawPanel(canvas, panelX, panelY, panelWidth, panelHeight, 0.74);

    // The first row starts 12 pixels below the panel's top edge.
    double top = panelY + padding * 0.6;
    const double columnRight = panelX + padding + leftWidth;
    for (const Row& row : rows()) {
        drawCell(canvas, row, columnRight, top);
        const TextLayout text(cr, row.text, rowFont());
        canvas.setColour(kTextColour);
        text.fill(cr, columnRight + columnGap, top + (kRowHeight - text.height()) / 2.0);
        top += kRowHeight;
    }

    // A hairline, then the call to start: a Space key and "to start".
    cairo_set_source_rgba(cr, 0.7, 0.8, 1.0, 0.18);
    cairo_rectangle(cr, panelX + padding, top + 4.0, panelWidth - padding * 2, 1.0);
    cairo_fill(cr);
    const double capHeight = 30.0;
    const TextLayout toStart(cr, "to start", titleFont(24.0));
    const double capWidth = keyCapWidth(cr, "Space", capHeight);
    // The key cap, a 10-pixel gap and the text are measured together so the line can be centred as
    // one.
    const double lineWidth = capWidth + 10.0 + toStart.width();
    const double lineX = (kStageWidth - lineWidth) / 2.0;
    const double lineTop = top + 12.0;
    drawKeyCap(canvas, lineX, lineTop, "Space", capHeight);
    // A blurred copy of the text path is laid down first as a warm glow, and then the sharp fill
    // below is drawn at the same spot on top of it.
    canvas.blurredLayer(5.0, 0.6, [&](cairo_t* lc) {
        toStart.path(lc, lineX + capWidth + 10.0, lineTop + (capHeight - toStart.height()) / 2.0);
        cairo_set_source_rgba(lc, 1.0, 0.75, 0.2, 1.0);
        cairo_fill(lc);
    });
    canvas.setColour(Colour::hex(0xFFE9A8));
    // The same position as the glow's path, so the glow stays centred under the letters.
    toStart.fill(cr, lineX + capWidth + 10.0, lineTop + (capHeight - toStart.height()) / 2.0);
    return canvas.png();
}

}  // namespace quolm::assetgen
