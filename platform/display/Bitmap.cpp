/*
 * Gives a Bitmap its own content as the picture's rectangle from (0, 0) to its width and height.
 * The hit test, the box and the drawing all rest on hasOwnContent, so a missing or zero-sized
 * picture has no box, no hits and is not drawn. Drawing hands the picture to the render context,
 * first rounding the position to whole pixels when the snapping mode asks for it.
 */
#include "platform/display/Bitmap.h"

#include <cmath>

#include "platform/media/BitmapData.h"
#include "platform/render/RenderContext.h"

namespace platform {

bool Bitmap::hasOwnContent() const {
    return bitmapData_ && bitmapData_->width() > 0 && bitmapData_->height() > 0;
}

bool Bitmap::hitTestOwnContent(double x, double y) const {
    return hasOwnContent() && x >= 0 && y >= 0 && x < bitmapData_->width() &&
           y < bitmapData_->height();
}

// Each of the four corners goes through the matrix and the box takes them all. A 10×20 picture
// turned by 90° (a=0, b=1, c=-1, d=0) has corners (0,0), (0,10), (-20,0) and (-20,10), so the box
// is x -20..0, y 0..10.
Bounds Bitmap::ownBounds(const Matrix& m) const {
    Bounds box;
    if (!hasOwnContent()) return box;
    const double w = bitmapData_->width(), h = bitmapData_->height();
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}, {w, h}}) {
        box.add(m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty);
    }
    return box;
}

void Bitmap::renderOwnContent(RenderContext& context, const Matrix& world, double alpha) const {
    Matrix placed = world;
    // AUTO snapping puts an unturned, unscaled picture on whole pixels.
    const bool unscaled = std::abs(world.a - 1.0) < 0.001 && std::abs(world.d - 1.0) < 0.001 &&
                          world.b == 0.0 && world.c == 0.0;
    // ALWAYS rounds under any matrix and NEVER does not round. AUTO rounds only when the scale is
    // within 0.001 of 1 and b and c are exactly 0. std::round takes halves away from zero, so tx
    // 10.4 becomes 10 and 10.5 becomes 11.
    if (pixelSnapping_ == PixelSnapping::ALWAYS ||
        (pixelSnapping_ == PixelSnapping::AUTO && unscaled)) {
        placed.tx = std::round(placed.tx);
        placed.ty = std::round(placed.ty);
    }
    context.drawBitmap(*bitmapData_, placed, alpha, smoothing_);
}

}  // namespace platform
