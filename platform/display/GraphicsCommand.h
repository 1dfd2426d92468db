// GraphicsCommand.h — one recorded drawing call of a Graphics object, kept
// exactly as it was made so that callers' drawing can be inspected.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/geom/Matrix.h"

namespace platform {

class BitmapData;

namespace gfx {

// Every command struct keeps one call's arguments as given, and its defaulted equality compares
// all members, so two recordings can be compared command by command.
struct LineStyle {
    std::optional<double> thickness;  // none: no outline
    // Only the low 24 bits are used: building the geometry masks the colour with 0xFFFFFF.
    int color = 0;
    double alpha = 1.0;
    bool pixelHinting = false;
    std::optional<std::string> scaleMode;
    std::optional<std::string> caps;
    std::optional<std::string> joints;
    double miterLimit = 3.0;
    bool operator==(const LineStyle&) const = default;
};
struct BeginFill {
    int color = 0;
    double alpha = 1.0;
    bool operator==(const BeginFill&) const = default;
};
struct BeginBitmapFill {
    // Equality compares the shared pointers, not the pictures they point to.
    std::shared_ptr<BitmapData> bitmap;
    // Maps picture pixels to local units; building the geometry uses its inverse, or a default
    // Matrix when it cannot be inverted.
    std::optional<Matrix> matrix;
    bool repeat = true;
    bool smooth = false;
    bool operator==(const BeginBitmapFill&) const = default;
};
struct EndFill {
    bool operator==(const EndFill&) const = default;
};
struct MoveTo {
    double x = 0, y = 0;
    bool operator==(const MoveTo&) const = default;
};
struct LineTo {
    double x = 0, y = 0;
    bool operator==(const LineTo&) const = default;
};
// A quadratic curve from the current pen position over the control point to the anchor.
struct CurveTo {
    double controlX = 0, controlY = 0, anchorX = 0, anchorY = 0;
    bool operator==(const CurveTo&) const = default;
};
struct DrawRect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const DrawRect&) const = default;
};
struct DrawRoundRect {
    // ellipseWidth and ellipseHeight are full ellipse sizes; building the geometry halves them
    // into corner radii.
    double x = 0, y = 0, width = 0, height = 0, ellipseWidth = 0;
    std::optional<double> ellipseHeight;  // none: equal to ellipseWidth
    bool operator==(const DrawRoundRect&) const = default;
};
struct DrawRoundRectComplex {
    double x = 0, y = 0, width = 0, height = 0;
    // Radii are used as given, clamped to zero and to half the width or height.
    double topLeftRadius = 0, topRightRadius = 0, bottomLeftRadius = 0, bottomRightRadius = 0;
    bool operator==(const DrawRoundRectComplex&) const = default;
};
struct DrawCircle {
    double x = 0, y = 0, radius = 0;
    bool operator==(const DrawCircle&) const = default;
};

}  // namespace gfx

using GraphicsCommand =
    std::variant<gfx::LineStyle, gfx::BeginFill, gfx::BeginBitmapFill, gfx::EndFill, gfx::MoveTo,
                 gfx::LineTo, gfx::CurveTo, gfx::DrawRect, gfx::DrawRoundRect,
                 gfx::DrawRoundRectComplex, gfx::DrawCircle>;

}  // namespace platform
