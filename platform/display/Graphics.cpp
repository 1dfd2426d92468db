/*
 * Records drawing calls as commands and turns them into geometry on demand. Every change goes
 * through record or clear, which bump the version, drop the kept geometry and call the change
 * callback when one is set. Geometry is built from the full list only when first needed; bounds
 * and hit tests both read it. The renderer compares version against nativeVersion to decide when
 * to send the shape again, and the handle it stored is released when the object is destroyed.
 */
#include "platform/display/Graphics.h"

#include <utility>

#include "platform/native/Native.h"

namespace platform {

Graphics::~Graphics() {
    // Only a handle that the renderer stored through setNativeHandle is released.
    if (nativeHandle_ != nullptr) native::releaseGraphics(nativeHandle_);
}

void Graphics::record(GraphicsCommand command) {
    commands_.push_back(std::move(command));
    // version_ starts at 1 and nativeVersion_ at 0, so a fresh recording never matches before the
    // renderer has stored a handle.
    ++version_;
    // Dropped rather than updated, so the next read rebuilds from the whole list.
    geometry_.reset();
    if (onChange_) onChange_();
}

void Graphics::lineStyle(std::optional<double> thickness, int color, double alpha,
                         bool pixelHinting, std::optional<std::string> scaleMode,
                         std::optional<std::string> caps, std::optional<std::string> joints,
                         double miterLimit) {
    // The optional strings move into the command and are not copied.
    record(gfx::LineStyle{thickness, color, alpha, pixelHinting, std::move(scaleMode),
                          std::move(caps), std::move(joints), miterLimit});
}

void Graphics::beginFill(int color, double alpha) { record(gfx::BeginFill{color, alpha}); }

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, std::optional<Matrix> matrix,
                               bool repeat, bool smooth) {
    // The command keeps a share of the picture for as long as it is recorded.
    record(gfx::BeginBitmapFill{std::move(bitmap), matrix, repeat, smooth});
}

void Graphics::endFill() { record(gfx::EndFill{}); }
void Graphics::moveTo(double x, double y) { record(gfx::MoveTo{x, y}); }
void Graphics::lineTo(double x, double y) { record(gfx::LineTo{x, y}); }

void Graphics::curveTo(double controlX, double controlY, double anchorX, double anchorY) {
    record(gfx::CurveTo{controlX, controlY, anchorX, anchorY});
}

void Graphics::drawRect(double x, double y, double width, double height) {
    record(gfx::DrawRect{x, y, width, height});
}

void Graphics::drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                             std::optional<double> ellipseHeight) {
    record(gfx::DrawRoundRect{x, y, width, height, ellipseWidth, ellipseHeight});
}

void Graphics::drawRoundRectComplex(double x, double y, double width, double height,
                                    double topLeftRadius, double topRightRadius,
                                    double bottomLeftRadius, double bottomRightRadius) {
    record(gfx::DrawRoundRectComplex{x, y, width, height, topLeftRadius, topRightRadius,
                                     bottomLeftRadius, bottomRightRadius});
}

void Graphics::drawCircle(double x, double y, double radius) {
    record(gfx::DrawCircle{x, y, radius});
}

void Graphics::clear() {
    // Goes through the same three steps as record, so the cache and the renderer see clearing as a
    // change.
    commands_.clear();
    ++version_;
    geometry_.reset();
    if (onChange_) onChange_();
}

const GraphicsGeometry& Graphics::geometry() const {
    // A const read fills the mutable cache on first use.
    if (!geometry_) geometry_ = GraphicsGeometry::build(commands_);
    return *geometry_;
}

// Vertices go through the matrix before the box is taken.
Bounds Graphics::bounds(const Matrix& matrix) const { return geometry().bounds(matrix); }

// Tests in local units against the fills of the kept geometry.
bool Graphics::hitTest(double x, double y) const { return geometry().hitTest(x, y); }

}  // namespace platform
