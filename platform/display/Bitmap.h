// Bitmap.h — a display object showing a picture at its own size from (0, 0).
#pragma once

#include <memory>

#include "platform/display/DisplayObject.h"

namespace platform {

class BitmapData;

enum class PixelSnapping { NEVER, AUTO, ALWAYS };

class Bitmap : public DisplayObject {
public:
    // Without a picture the bitmap shows nothing. Smoothing off means
    // nearest-neighbour sampling when the picture is stretched.
    explicit Bitmap(std::shared_ptr<BitmapData> bitmapData = nullptr,
                    PixelSnapping pixelSnapping = PixelSnapping::AUTO, bool smoothing = false)
        : bitmapData_(std::move(bitmapData)), pixelSnapping_(pixelSnapping), smoothing_(smoothing) {}

    const std::shared_ptr<BitmapData>& bitmapData() const { return bitmapData_; }
    void setBitmapData(std::shared_ptr<BitmapData> data) {
        bitmapData_ = std::move(data);
        contentChanged();
    }
    PixelSnapping pixelSnapping() const { return pixelSnapping_; }
    void setPixelSnapping(PixelSnapping snapping) { pixelSnapping_ = snapping; }
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool smoothing) { smoothing_ = smoothing; }

    bool hasOwnContent() const override;
    // The whole rectangle of the picture counts, transparent pixels too.
    bool hitTestOwnContent(double x, double y) const override;
    void renderOwnContent(RenderContext& context, const Matrix& world, double alpha) const override;

protected:
    Bounds ownBounds(const Matrix& toTarget) const override;

private:
    std::shared_ptr<BitmapData> bitmapData_;
    PixelSnapping pixelSnapping_;
    bool smoothing_;
};

}  // namespace platform
