// Canvas.cpp — Cairo surfaces, blur and PNG encoding for the overlays.
#include "tools/assetgen/picture/Canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quolm::assetgen {

namespace {

constexpr double kPi = 3.141592653589793;

// One box-blur pass over 4-byte pixels, along rows when `horizontal` is true and along columns
// otherwise. Each line is first copied into `values`, so the running sum keeps reading unblurred
// bytes while results are written back in place. Indices past either end are clamped, so the edge
// pixel is repeated.
void boxPass(std::uint8_t* data, int width, int height, int stride, int radius, bool horizontal) {
    const int length = horizontal ? width : height;
    const int lines = horizontal ? height : width;
    std::vector<std::uint32_t> values(static_cast<std::size_t>(length) * 4);
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> std::uint8_t* {
            // In a horizontal pass `line` is a row and `i` steps 4 bytes; in a vertical pass
            // `line` is a column and `i` steps one stride.
            return horizontal ? data + line * stride + i * 4 : data + i * stride + line * 4;
        };
        for (int i = 0; i < length; ++i)
            for (int c = 0; c < 4; ++c) values[i * 4 + c] = at(i)[c];
        for (int c = 0; c < 4; ++c) {
            std::uint32_t sum = 0;
            // Seeds the window for i = 0 with clamped indices: with radius 2 it sums v0, v0, v0,
            // v1, v2.
            for (int k = -radius; k <= radius; ++k) sum += values[std::clamp(k, 0, length - 1) * 4 + c];
            for (int i = 0; i < length; ++i) {
                // Adding `radius` before the division rounds to nearest. With radius 2, a sum of
                // 12 gives 14 / 5 = 2 and a sum of 13 gives 15 / 5 = 3. The window then slides by
                // adding index i + radius + 1 and dropping i - radius.
                at(i)[c] = static_cast<std::uint8_t>((sum + radius) / (2 * radius + 1));
                sum += values[std::clamp(i + radius + 1, 0, length - 1) * 4 + c];
                sum -= values[std::clamp(i - radius, 0, length - 1) * 4 + c];
            }
        }
    }
}

// Cairo's PNG write callback: `closure` is the vector passed by png(), and each chunk is appended
// to its end.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
    // A constructor that throws runs no destructor, so the failed surface is released here, and
    // the context is only created once the surface is good.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        throw std::runtime_error("Canvas: cannot make a picture surface");
    }
    cr_ = cairo_create(surface_);
}

// The context is destroyed before the surface it draws on.
Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::setColour(const Colour& c, double alpha) const { cairo_set_source_rgba(cr_, c.r, c.g, c.b, alpha); }

// The shape draws through its own context on a separate ARGB32 layer. That context is destroyed
// before blurring so every drawing step has landed. save and restore keep the canvas's source and
// state as they were.
void Canvas::blurredLayer(double sigma, double alpha, const std::function<void(cairo_t*)>& shape) const {
    cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    cairo_t* lc = cairo_create(layer);
    shape(lc);
    cairo_destroy(lc);
    blurSurface(layer, sigma);
    cairo_save(cr_);
    cairo_set_source_surface(cr_, layer, 0, 0);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
    cairo_surface_destroy(layer);
}

void Canvas::paintImage(const FloatImage& image, double x, double y) const {
    // The top byte is ignored in RGB24 but is still set to 0xFF. Writing straight into the pixel
    // data needs a flush before and mark_dirty after, so Cairo sees the new pixels. Each pixel is
    // packed as one native 32-bit 0xAARRGGBB word.
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width(), image.height());
    cairo_surface_flush(picture);
    const std::vector<std::uint8_t> rgb = image.toRgb8(0x51u);
    unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    for (int row = 0; row < image.height(); ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(data + row * stride);
        for (int col = 0; col < image.width(); ++col) {
            const std::size_t i = (static_cast<std::size_t>(row) * image.width() + col) * 3;
            out[col] = 0xFF000000u | (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
        }
    }
    cairo_surface_mark_dirty(picture);
    cairo_save(cr_);
    cairo_set_source_surface(cr_, picture, x, y);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(picture);
}

// The flush pushes pending drawing into the surface data before it is encoded; the bytes collect
// in `out` through appendBytes.
std::vector<std::uint8_t> Canvas::png() const {
    cairo_surface_flush(surface_);
    std::vector<std::uint8_t> out;
    if (cairo_surface_write_to_png_stream(surface_, appendBytes, &out) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("Canvas: cannot encode PNG");
    return out;
}

void blurSurface(cairo_surface_t* surface, double sigma) {
    cairo_surface_flush(surface);
    // Sigma 2.5 gives sqrt(26) * 0.5 - 0.5 ≈ 2.05, so a radius of 2 (a 5-pixel window); the radius
    // is never below 1.
    const int radius = std::max(1, static_cast<int>(std::lround(std::sqrt(4.0 * sigma * sigma + 1.0) * 0.5 - 0.5)));
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(data, width, height, stride, radius, true);
        boxPass(data, width, height, stride, radius, false);
    }
    cairo_surface_mark_dirty(surface);
}

void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius) {
    // The radius is capped at half the smaller side, so an oversized radius gives a pill or
    // circle. The corners are traced clockwise from the top right, and cairo_arc joins each one to
    // the last with a straight edge.
    radius = std::min({radius, width / 2, height / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -kPi / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, kPi / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, kPi / 2, kPi);
    cairo_arc(cr, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Makes 2 × points vertices that alternate between the outer and inner radius, pi / points apart.
// The start is shifted by -90°, so with rotation 0 the first point is straight up (Cairo's y grows
// downward). For 5 points the vertices are 36° apart.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotationDegrees) {
    const double start = (rotationDegrees - 90.0) * kPi / 180.0;
    for (int i = 0; i < points * 2; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        const double angle = start + i * kPi / points;
        const double px = cx + radius * std::cos(angle);
        const double py = cy + radius * std::sin(angle);
        if (i == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
}

}  // namespace quolm::assetgen
