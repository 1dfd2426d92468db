// TextLayout.h — one block of text laid out by Pango in a named font at a
// size in pixels, measured before it is drawn so pictures can centre and
// align it. Hinting and antialiasing are fixed here, not taken from the
// machine's font settings, so the pixels do not change between desktops.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

namespace quolm::assetgen {

struct Font {
    std::string family;  // a fontconfig family, e.g. "Comfortaa" or "DejaVu Sans"
    PangoWeight weight = PANGO_WEIGHT_NORMAL;
    double pixels = 16.0;
};

// The fonts the pictures use: a rounded display face for titles and a
// plain, very legible face for instructions.
Font titleFont(double pixels);
Font bodyFont(double pixels, PangoWeight weight = PANGO_WEIGHT_NORMAL);

// Throws naming the Debian package when a font the pictures use is not
// installed: fontconfig would quietly substitute another face.
void requireFonts();

class TextLayout {
public:
    // `markup` is Pango markup (plain text needs & and < escaped).
    TextLayout(cairo_t* cr, const std::string& markup, const Font& font, double letterSpacing = 0.0);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Ink-independent box of the text: advance width and line height.
    double width() const { return width_; }
    double height() const { return height_; }
    // Distance from the top of the box to the first baseline.
    double baseline() const { return baseline_; }

    // Fills the text with the context's current source, top-left at (x, y).
    void fill(cairo_t* cr, double x, double y) const;
    // Adds the glyph outlines to the context's path, top-left at (x, y).
    void path(cairo_t* cr, double x, double y) const;

private:
    PangoLayout* layout_;
    double width_ = 0.0;
    double height_ = 0.0;
    double baseline_ = 0.0;
};

}  // namespace quolm::assetgen
