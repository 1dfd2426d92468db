// Canvas.h — a Cairo ARGB picture being drawn: owns its surface and its
// drawing context, blurs what has been drawn for glows and shadows, and
// encodes itself as PNG.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/assetgen/picture/Colour.h"
#include "tools/assetgen/picture/FloatImage.h"

namespace quolm::assetgen {

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    void setColour(const Colour& c, double alpha = 1.0) const;

    // Draws `shape` (which only builds a path, or paints) on a transparent
    // layer of the same size, blurs that layer and lays it over this
    // canvas at `alpha`: soft shadows and glows.
    void blurredLayer(double sigma, double alpha, const std::function<void(cairo_t*)>& shape) const;

    // Paints a float picture with its top-left corner at (x, y), unscaled.
    void paintImage(const FloatImage& image, double x, double y) const;

    // The picture as a PNG file (RGBA, straight alpha).
    std::vector<std::uint8_t> png() const;

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Blurs an ARGB32 image surface in place (premultiplied data blurs
// correctly channel by channel).
void blurSurface(cairo_surface_t* surface, double sigma);

// Path helpers shared by the pictures.
void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotationDegrees);

}  // namespace quolm::assetgen
