// GraphicsGeometry.h — a Graphics recording flattened into contours: what
// bounds, hit tests and the back end work from. Curves and circles become
// polylines fine enough that no point strays more than a tenth of a local
// unit from the true shape; a circle keeps its exact extremes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/GraphicsCommand.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class BitmapData;

struct GeometryContour {
    int firstPoint = 0;  // index into GraphicsGeometry::points
    int pointCount = 0;
    bool closed = false;  // strokes only; fill contours are always closed
};

struct GeometryItem {
    enum class Kind { Fill, Stroke, BitmapFill };
    Kind kind = Kind::Fill;
    std::uint32_t color = 0;
    double alpha = 1.0;
    double thickness = 0.0;
    std::shared_ptr<BitmapData> bitmap;
    Matrix bitmapMatrix;
    bool repeat = true;
    bool smooth = false;
    int firstContour = 0;  // index into GraphicsGeometry::contours
    int contourCount = 0;
};

struct GraphicsGeometry {
    std::vector<GeometryItem> items;  // in drawing order
    std::vector<GeometryContour> contours;
    std::vector<Point> points;

    static GraphicsGeometry build(const std::vector<GraphicsCommand>& commands);

    // Tight box of the drawn content after `matrix` (strokes count with half
    // their thickness on each side).
    Bounds bounds(const Matrix& matrix) const;
    // Whether the point lies in a fill, by the nonzero rule. Strokes do not
    // count: an outline only decorates the shape it surrounds.
    bool hitTest(double x, double y) const;
};

}  // namespace platform
