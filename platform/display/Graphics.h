// Graphics.h — the vector drawing of a Sprite.
//
// Drawing calls are recorded as they are made (commands()). The recording is
// turned into flattened geometry — filled and stroked contours — the first
// time something needs it (bounds, hit tests, drawing) and kept until the
// next call changes it. Fills use the nonzero winding rule.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/GraphicsCommand.h"
#include "platform/display/GraphicsGeometry.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class BitmapData;

class Graphics {
public:
    Graphics() = default;
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    ~Graphics();

    // No thickness: the lines and shapes that follow have no outline.
    void lineStyle(std::optional<double> thickness = std::nullopt, int color = 0,
                   double alpha = 1.0, bool pixelHinting = false,
                   std::optional<std::string> scaleMode = std::nullopt,
                   std::optional<std::string> caps = std::nullopt,
                   std::optional<std::string> joints = std::nullopt, double miterLimit = 3.0);
    void beginFill(int color, double alpha = 1.0);
    void beginBitmapFill(std::shared_ptr<BitmapData> bitmap,
                         std::optional<Matrix> matrix = std::nullopt, bool repeat = true,
                         bool smooth = false);
    void endFill();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // A quadratic curve from the current point to the anchor.
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void drawRect(double x, double y, double width, double height);
    // An omitted ellipse height equals the ellipse width.
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       std::optional<double> ellipseHeight = std::nullopt);
    void drawRoundRectComplex(double x, double y, double width, double height,
                              double topLeftRadius, double topRightRadius,
                              double bottomLeftRadius, double bottomRightRadius);
    void drawCircle(double x, double y, double radius);
    // Removes everything drawn, the line style included.
    void clear();

    // The calls made since the last clear(), in order.
    const std::vector<GraphicsCommand>& commands() const { return commands_; }

    // The flattened geometry of the recording.
    const GraphicsGeometry& geometry() const;
    bool empty() const { return geometry().items.empty(); }
    // The box around the drawn content after `matrix`, vertex by vertex, so a
    // turned shape gets its tight box.
    Bounds bounds(const Matrix& matrix) const;
    // Whether a point in local units lies in a fill (outlines do not count).
    bool hitTest(double x, double y) const;

    // Bumped by every change; the renderer re-sends geometry when it moves.
    unsigned version() const { return version_; }
    // The back end's shape handle, kept by the renderer.
    void* nativeHandle() const { return nativeHandle_; }
    void setNativeHandle(void* handle, unsigned version) const {
        nativeHandle_ = handle;
        nativeVersion_ = version;
    }
    unsigned nativeVersion() const { return nativeVersion_; }

private:
    void record(GraphicsCommand command);

    std::vector<GraphicsCommand> commands_;
    unsigned version_ = 1;
    mutable std::optional<GraphicsGeometry> geometry_;
    mutable void* nativeHandle_ = nullptr;
    mutable unsigned nativeVersion_ = 0;
};

}  // namespace platform
