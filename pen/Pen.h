// Pen.h — a small drawing helper over one Graphics target.
//
// It forwards path and fill calls to the target and adds a few shapes of its
// own (ellipse, triangle, regular polygon, star). Before the first stroke it
// gives the target a default line style — 1 unit, black, opaque, miter limit
// 3 — unless a line style was already set through this pen. The game draws
// its star pickups with it.
//
// Every operation is virtual, and the shapes reach the target through the
// pen's own moveTo / lineTo / curveTo / drawLine, so a subclass that
// overrides those changes the shapes as well.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Graphics.h"
#include "platform/geom/Matrix.h"

namespace platform {
class BitmapData;
}

namespace quolm {

class Pen {
public:
    // The target is required; a null one raises platform::Error.
    explicit Pen(std::shared_ptr<platform::Graphics> target);
    virtual ~Pen() = default;

    // Points the pen at another surface; whether a line style counts as set
    // carries over.
    virtual void setTarget(std::shared_ptr<platform::Graphics> target);
    // Scale mode, caps and joints are accepted and not passed on.
    virtual void lineStyle(double thickness = 1.0, int color = 0x000000, double alpha = 1.0,
                           bool pixelHinting = false,
                           std::optional<std::string> scaleMode = std::nullopt,
                           std::optional<std::string> caps = std::nullopt,
                           std::optional<std::string> joints = std::nullopt,
                           double miterLimit = 3.0);
    // Gradients are not supported: this only applies the default line style.
    virtual void lineGradientStyle(const std::string& gradientType, const std::vector<int>& colors,
                                   const std::vector<double>& alphas,
                                   const std::vector<int>& ratios,
                                   std::optional<platform::Matrix> matrix = std::nullopt,
                                   const std::string& spreadMethod = "pad",
                                   const std::string& interpolationMethod = "rgb",
                                   std::optional<double> focalPointRatio = std::nullopt);
    virtual void beginFill(int color, double alpha = 1.0);
    // Gradients are not supported: does nothing.
    virtual void beginGradientFill(const std::string& gradientType, const std::vector<int>& colors,
                                   const std::vector<double>& alphas,
                                   const std::vector<int>& ratios,
                                   std::optional<platform::Matrix> matrix = std::nullopt,
                                   const std::string& spreadMethod = "pad",
                                   const std::string& interpolationMethod = "rgb",
                                   std::optional<double> focalPointRatio = std::nullopt);
    virtual void beginBitmapFill(std::shared_ptr<platform::BitmapData> bitmap,
                                 std::optional<platform::Matrix> matrix = std::nullopt,
                                 bool repeat = true, bool smooth = false);
    virtual void endFill();
    // Clears the target, line style included, so the next stroke gets the
    // default again.
    virtual void clear();
    virtual void moveTo(double x, double y);
    virtual void lineTo(double x, double y);
    virtual void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    virtual void drawLine(double x1, double y1, double x2, double y2);
    virtual void drawCurve(double x1, double y1, double controlX, double controlY, double x2,
                           double y2);
    virtual void drawRect(double x, double y, double width, double height);
    // Corners ellipseWidth wide and as high.
    virtual void drawRoundRect(double x, double y, double width, double height,
                               double ellipseWidth);
    virtual void drawRoundRectComplex(double x, double y, double width, double height,
                                      double topLeftRadius, double topRightRadius,
                                      double bottomLeftRadius, double bottomRightRadius);
    virtual void drawCircle(double x, double y, double radius);
    // Not supported: does nothing.
    virtual void drawSlice(double x, double y, double radius, double startAngle, double arc);
    // Eight quadratic curves through the points at every 45 degrees,
    // clockwise from the rightmost point.
    virtual void drawEllipse(double x, double y, double radiusX, double radiusY);
    // Apex (x, y); the side sideB leaves it at -rotation degrees, the side
    // sideA `angle` degrees clockwise from it.
    virtual void drawTriangle(double x, double y, double sideA, double sideB, double angle,
                              double rotation = 0.0);
    // sides - 1 edges: the edge back to the first vertex is left out.
    virtual void drawRegularPolygon(double x, double y, int sides, double sideLength,
                                    double rotation = 0.0);
    // 2 * points edges, tip and notch alternately; with angle 0 the last tip
    // points straight up. Nothing at all for 2 points or fewer.
    virtual void drawStar(double x, double y, int points, double innerRadius, double outerRadius,
                          double angle = 0.0);

    const std::shared_ptr<platform::Graphics>& target() const { return _gTarget; }
    bool lineStyleSet() const { return _bLineStyleSet; }

private:
    // The pen's rule: a stroke without a line style set through the pen
    // first gets the default one.
    void applyDefaultLineStyle();

    std::shared_ptr<platform::Graphics> _gTarget;
    bool _bLineStyleSet = false;
};

}  // namespace quolm
