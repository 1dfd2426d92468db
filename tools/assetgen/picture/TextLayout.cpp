// TextLayout.cpp — Pango layout with fixed font options.
#include "tools/assetgen/picture/TextLayout.h"

#include <stdexcept>

namespace quolm::assetgen {

// Titles always use bold Comfortaa, and only the size varies.
Font titleFont(double pixels) { return {"Comfortaa", PANGO_WEIGHT_BOLD, pixels}; }

Font bodyFont(double pixels, PangoWeight weight) { return {"DejaVu Sans", weight, pixels}; }

// Loading a family through Pango always gets some face back from fontconfig, so each request is
// checked by comparing, case-insensitively, the family of the face actually loaded with the one
// asked for.
void requireFonts() {
    const struct {
        const char* family;
        const char* package;
    } kFonts[] = {{"Comfortaa", "fonts-comfortaa"}, {"DejaVu Sans", "fonts-dejavu-core"}};
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    for (const auto& font : kFonts) {
        PangoFontDescription* wanted = pango_font_description_from_string(font.family);
        PangoFont* loaded = pango_font_map_load_font(map, context, wanted);
        std::string family;
        // A null font leaves the family empty, which fails the comparison below and reports an
        // empty substitute.
        if (loaded) {
            PangoFontDescription* got = pango_font_describe(loaded);
            family = pango_font_description_get_family(got) ? pango_font_description_get_family(got) : "";
            pango_font_description_free(got);
            g_object_unref(loaded);
        }
        pango_font_description_free(wanted);
        if (g_ascii_strcasecmp(family.c_str(), font.family) != 0) {
            // The context is released by hand before the throw, since nothing else owns it.
            g_object_unref(context);
            throw std::runtime_error(std::string("the font \"") + font.family + "\" is not installed (Debian package " +
                                     font.package + "); fontconfig offers \"" + family + "\" instead");
        }
    }
    g_object_unref(context);
}

// Font options, font, spacing and then the text and its markup attributes are all set before the
// size is read, so the measurements reflect every setting.
TextLayout::TextLayout(cairo_t* cr, const std::string& markup, const Font& font, double letterSpacing)
    : layout_(pango_cairo_create_layout(cr)) {
    cairo_font_options_t* options = cairo_font_options_create();
    // Grey antialiasing with hinting and hinted metrics off keeps glyphs from snapping to the
    // pixel grid, so their positions and widths come out the same on every machine.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout_), options);
    cairo_font_options_destroy(options);
    // The layout caches its context, so it must be told the options changed or it would keep
    // laying out with the old ones.
    pango_layout_context_changed(layout_);

    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.family.c_str());
    pango_font_description_set_weight(description, font.weight);
    // Pango sizes are in Pango units, PANGO_SCALE per pixel, so a 28 px font is set as 28 × 1024 =
    // 28672.
    pango_font_description_set_absolute_size(description, font.pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout_, description);
    pango_font_description_free(description);

    // Spacing is also in Pango units and truncated to an int: drawTitle at 44 px asks for 0.88 px,
    // which becomes 901.
    if (letterSpacing != 0.0) {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(static_cast<int>(letterSpacing * PANGO_SCALE)));
        pango_layout_set_attributes(layout_, attributes);
        pango_attr_list_unref(attributes);
    }
    GError* error = nullptr;
    char* text = nullptr;
    PangoAttrList* markupAttributes = nullptr;
    // The markup is parsed separately to get the plain text and its attribute list, and an
    // accelerator marker of 0 means no character is treated as one.
    if (!pango_parse_markup(markup.c_str(), -1, 0, &markupAttributes, &text, nullptr, &error)) {
        const std::string reason = error ? error->message : "bad markup";
        if (error) g_error_free(error);
        // A constructor that throws never runs its destructor, so the layout has to be released
        // here.
        g_object_unref(layout_);
        throw std::invalid_argument("TextLayout: " + reason + " in \"" + markup + "\"");
    }
    pango_layout_set_text(layout_, text, -1);
    g_free(text);
    // Merge the markup's attributes with the spacing set above.
    PangoAttrList* merged = pango_layout_get_attributes(layout_);
    // When letter spacing already gave the layout a list, the markup's attributes are spliced in
    // at position 0 with length 0; otherwise the markup's list becomes the layout's list.
    if (merged) {
        pango_attr_list_splice(merged, markupAttributes, 0, 0);
        pango_attr_list_unref(markupAttributes);
    } else {
        pango_layout_set_attributes(layout_, markupAttributes);
        pango_attr_list_unref(markupAttributes);
    }

    int w = 0;
    int h = 0;
    // The size is the logical box in Pango units, not the ink, so it is divided back to pixels,
    // and the baseline is converted the same way.
    pango_layout_get_size(layout_, &w, &h);
    width_ = static_cast<double>(w) / PANGO_SCALE;
    height_ = static_cast<double>(h) / PANGO_SCALE;
    baseline_ = static_cast<double>(pango_layout_get_baseline(layout_)) / PANGO_SCALE;
}

// Copying is deleted, so each layout is released exactly once.
TextLayout::~TextLayout() { g_object_unref(layout_); }

void TextLayout::fill(cairo_t* cr, double x, double y) const {
    // The current point sets the top-left of the layout's box, not its baseline.
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout_);
}

void TextLayout::path(cairo_t* cr, double x, double y) const {
    // Only outlines are added, so callers can stroke, fill or blur them and pick the source
    // themselves.
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout_);
}

}  // namespace quolm::assetgen
