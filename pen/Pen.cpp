// Pen.cpp — the pen's forwarding calls and its own shapes.
#include "pen/Pen.h"

#include <cmath>
#include <utility>

#include "platform/Error.h"
#include "platform/utils/Math.h"

namespace quolm {

using platform::Math;

namespace {

// Returns the target unchanged when it is non-null. The constructor and setTarget both route
// through this check, so neither can store a null pointer in _gTarget.
std::shared_ptr<platform::Graphics> required(std::shared_ptr<platform::Graphics> target) {
    if (!target) throw platform::Error("Pen: a pen needs a Graphics target to draw on");
    return target;
}

}  // namespace

Pen::Pen(std::shared_ptr<platform::Graphics> target) : _gTarget(required(std::move(target))) {}

void Pen::setTarget(std::shared_ptr<platform::Graphics> target) {
    _gTarget = required(std::move(target));
}

void Pen::applyDefaultLineStyle() {
    if (!_bLineStyleSet) lineStyle();
}

void Pen::lineStyle(double thickness, int color, double alpha, bool pixelHinting,
                    std::optional<std::string>, std::optional<std::string>,
                    std::optional<std::string>, double miterLimit) {
    _gTarget->lineStyle(thickness, color, alpha, pixelHinting, std::nullopt, std::nullopt,
                        std::nullopt, miterLimit);
    _bLineStyleSet = true;
}

void Pen::lineGradientStyle(const std::string&, const std::vector<int>&,
                            const std::vector<double>&, const std::vector<int>&,
                            std::optional<platform::Matrix>, const std::string&,
                            const std::string&, std::optional<double>) {
    applyDefaultLineStyle();
}

void Pen::beginFill(int color, double alpha) { _gTarget->beginFill(color, alpha); }

void Pen::beginGradientFill(const std::string&, const std::vector<int>&,
                            const std::vector<double>&, const std::vector<int>&,
                            std::optional<platform::Matrix>, const std::string&,
                            const std::string&, std::optional<double>) {}

void Pen::beginBitmapFill(std::shared_ptr<platform::BitmapData> bitmap,
                          std::optional<platform::Matrix> matrix, bool repeat, bool smooth) {
    _gTarget->beginBitmapFill(std::move(bitmap), matrix, repeat, smooth);
}

void Pen::endFill() { _gTarget->endFill(); }

void Pen::clear() {
    _gTarget->clear();
    _bLineStyleSet = false;
}

// Moving the pen draws no stroke, so it neither applies the default line style nor changes the
// flag.
void Pen::moveTo(double x, double y) { _gTarget->moveTo(x, y); }

void Pen::lineTo(double x, double y) {
    applyDefaultLineStyle();
    _gTarget->lineTo(x, y);
}

void Pen::curveTo(double controlX, double controlY, double anchorX, double anchorY) {
    applyDefaultLineStyle();
    _gTarget->curveTo(controlX, controlY, anchorX, anchorY);
}

void Pen::drawLine(double x1, double y1, double x2, double y2) {
    applyDefaultLineStyle();
    // This goes straight to the target, not through the pen's own moveTo and lineTo, so overriding
    // those leaves drawLine unchanged. drawTriangle still reaches the target through the virtual
    // drawLine.
    _gTarget->moveTo(x1, y1);
    _gTarget->lineTo(x2, y2);
}

void Pen::drawCurve(double x1, double y1, double controlX, double controlY, double x2,
                    double y2) {
    applyDefaultLineStyle();
    _gTarget->moveTo(x1, y1);
    // Like drawLine, this calls the target's moveTo and curveTo directly rather than the pen's
    // virtual ones.
    _gTarget->curveTo(controlX, controlY, x2, y2);
}

void Pen::drawRect(double x, double y, double width, double height) {
    applyDefaultLineStyle();
    _gTarget->drawRect(x, y, width, height);
}

void Pen::drawRoundRect(double x, double y, double width, double height, double ellipseWidth) {
    applyDefaultLineStyle();
    _gTarget->drawRoundRect(x, y, width, height, ellipseWidth);
}

void Pen::drawRoundRectComplex(double x, double y, double width, double height,
                               double topLeftRadius, double topRightRadius,
                               double bottomLeftRadius, double bottomRightRadius) {
    applyDefaultLineStyle();
    _gTarget->drawRoundRectComplex(x, y, width, height, topLeftRadius, topRightRadius,
                                   bottomLeftRadius, bottomRightRadius);
}

void Pen::drawCircle(double x, double y, double radius) {
    applyDefaultLineStyle();
    _gTarget->drawCircle(x, y, radius);
}

void Pen::drawSlice(double, double, double, double, double) {}

void Pen::drawEllipse(double x, double y, double radiusX, double radiusY) {
    // t is a 45 degree step and h is half of it. For a circle, the tangents at two anchors 45
    // degrees apart meet on the middle angle at distance r / cos(h), which is about 1.0824 r. With
    // radius 10, the first control point is at (x + 10, y + 4.14) and the first anchor at (x +
    // 7.07, y + 7.07).
    const double t = Math::PI * 0.25;
    const double h = t * 0.5;
    // Each control point lies where the tangents at its two anchors meet.
    const double cx = radiusX / std::cos(h);
    const double cy = radiusY / std::cos(h);
    // The start point is (x + radiusX, y), and a reaches 2 * PI after eight steps, so the last
    // anchor lands back on it up to rounding. The default line style is applied at the first
    // curveTo.
    moveTo(x + radiusX, y);
    double a = 0.0;
    for (int i = 0; i < 8; ++i) {
        a += t;
        curveTo(x + cx * std::cos(a - h), y + cy * std::sin(a - h), x + radiusX * std::cos(a),
                y + radiusY * std::sin(a));
    }
}

void Pen::drawTriangle(double x, double y, double sideA, double sideB, double angle,
                       double rotation) {
    // Example: rotation 0, angle 90, sideA = sideB = 10 gives the apex, then (x + 10, y), then (x,
    // y + 10) in y-down coordinates, then back to the apex. drawLine applies the default style, so
    // the two lineTo calls find it already set.
    const double r = (rotation * Math::PI) / 180.0;
    const double g = (Math::PI * angle) / 180.0;
    drawLine(x, y, x + sideB * std::cos(-r), y + sideB * std::sin(-r));
    lineTo(x + sideA * std::cos(g - r), y + sideA * std::sin(g - r));
    lineTo(x, y);
}

void Pen::drawRegularPolygon(double x, double y, int sides, double sideLength, double rotation) {
    const double r0 = (rotation * Math::PI) / 180.0;
    const double step = (Math::PI + Math::PI) / sides;
    // This is the circumradius, half the side over sin(PI / sides). For 4 sides of length 10, step
    // is PI / 2 and radius is 5 / sin(PI / 4), about 7.07, with vertices at 0, 90, 180 and 270
    // degrees plus the rotation.
    const double radius = sideLength * 0.5 / std::sin(step * 0.5);
    moveTo(x + radius * std::cos(r0), y + radius * std::sin(r0));
    for (int i = 1; i <= sides - 1; ++i) {
        lineTo(x + radius * std::cos(i * step + r0), y + radius * std::sin(i * step + r0));
    }
}

void Pen::drawStar(double x, double y, int points, double innerRadius, double outerRadius,
                   double angle) {
    // Returns before moveTo, so the target receives no call at all.
    if (points <= 2) return;
    // With angle 0, s is -PI / 2, which points straight up in y-down coordinates. The path starts
    // at the notch half a step after s.
    const double s = (Math::PI * (angle - 90.0)) / 180.0;
    const double step = (Math::PI + Math::PI) / points;
    const double half = step * 0.5;
    moveTo(x + innerRadius * std::cos(s + half), y + innerRadius * std::sin(s + half));
    // The angle grows by repeated addition, tip after tip.
    double a = s + step;
    for (int k = 1; k <= points; ++k) {
        lineTo(x + outerRadius * std::cos(a), y + outerRadius * std::sin(a));
        // For 5 points, step is 72 degrees: the tips lie at s + 72, ..., s + 360 degrees. The last
        // notch lands on the start point at s + 36 degrees, which closes the outline up to
        // rounding.
        lineTo(x + innerRadius * std::cos(half + a), y + innerRadius * std::sin(half + a));
        a += step;
    }
}

}  // namespace quolm
