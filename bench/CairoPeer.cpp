// CairoPeer.cpp — Cairo draws the benchmark's frame from the same shapes the
// back end gets: the flattened contours of each Graphics, under the object's
// matrix; the picture stretched without smoothing; the text in the bold face.
#include "bench/CairoPeer.h"

#include <cairo.h>

#include <memory>

#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/GraphicsGeometry.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"

namespace bench {

using namespace platform;

// frame is the drawing target. picture holds the background, decoded once.
struct CairoPeer::Surfaces {
    cairo_surface_t* frame = nullptr;
    cairo_surface_t* picture = nullptr;
};

// The background PNG is read here once, and every Bitmap child reuses it.
CairoPeer::CairoPeer(int width, int height, const std::string& background) : surfaces_(new Surfaces) {
    surfaces_->frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    surfaces_->picture = cairo_image_surface_create_from_png(background.c_str());
}

// Copying is deleted, so this object alone frees both surfaces and their holder.
CairoPeer::~CairoPeer() {
    cairo_surface_destroy(surfaces_->frame);
    cairo_surface_destroy(surfaces_->picture);
    delete surfaces_;
}

// Each frame gets a fresh context, so only the surface's pixels carry over between frames. The
// stage colour is painted over everything first.
void CairoPeer::draw(const Stage& stage) {
    cairo_t* cr = cairo_create(surfaces_->frame);
    const int c = stage.color();
    // 0xRRGGBB is split into channels; for example, 0x0033CC gives 0, 0.2 and 0.8.
    cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Only direct children are walked, in order, so later children cover earlier ones.
    for (const auto& child : stage.children()) {
        const Matrix& m = child->matrix();
        cairo_matrix_t matrix;
        // a, b, c, d, tx and ty map onto Cairo's xx, yx, xy, yy, x0 and y0 in this same order.
        cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, m.tx, m.ty);
        // Saving and restoring keeps one child's matrix and source from reaching the next child.
        cairo_save(cr);
        cairo_set_matrix(cr, &matrix);
        // Any Bitmap paints the one picture loaded in the constructor, stretched by its matrix
        // with nearest-pixel sampling.
        if (dynamic_cast<const Bitmap*>(child.get()) != nullptr) {
            cairo_set_source_surface(cr, surfaces_->picture, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint_with_alpha(cr, child->alpha());
        } else if (const auto* sprite = dynamic_cast<const Sprite*>(child.get())) {
            const GraphicsGeometry& geometry = sprite->graphics()->geometry();
            // All contours of an item form one path, filled once. Overlapping contours combine
            // under the nonzero rule.
            for (const GeometryItem& item : geometry.items) {
                for (int k = item.firstContour; k < item.firstContour + item.contourCount; ++k) {
                    const GeometryContour& contour = geometry.contours[k];
                    const Point* p = geometry.points.data() + contour.firstPoint;
                    cairo_move_to(cr, p[0].x, p[0].y);
                    for (int i = 1; i < contour.pointCount; ++i) cairo_line_to(cr, p[i].x, p[i].y);
                    cairo_close_path(cr);
                }
                cairo_set_source_rgba(cr, ((item.color >> 16) & 0xFF) / 255.0, ((item.color >> 8) & 0xFF) / 255.0,
                                      (item.color & 0xFF) / 255.0, item.alpha * child->alpha());
                // cairo_fill clears the path, so the next item starts empty.
                cairo_fill(cr);
            }
        } else if (const auto* text = dynamic_cast<const TextField*>(child.get())) {
            const int t = text->textColor();
            cairo_set_source_rgb(cr, ((t >> 16) & 0xFF) / 255.0, ((t >> 8) & 0xFF) / 255.0, (t & 0xFF) / 255.0);
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
            cairo_set_font_size(cr, text->fontSize());
            // The baseline sits fontSize below a 2 px inset, with no wrapping or layout.
            cairo_move_to(cr, 2, 2 + text->fontSize());
            cairo_show_text(cr, text->text().c_str());
        }
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    // Flushing makes the pixels current for save.
    cairo_surface_flush(surfaces_->frame);
}

void CairoPeer::save(const std::string& path) const { cairo_surface_write_to_png(surfaces_->frame, path.c_str()); }

}  // namespace bench
