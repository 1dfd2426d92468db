// Drawing.cpp — the drawing entries of lime.ndll: vector shapes as the
// platform describes them, and each frame's draws handed to the path the
// open window draws with (an SDL renderer or the CPU). Also the test
// read-back of frames.
#include <algorithm>
#include <cmath>
#include <new>

#include "backend/Backend.h"
#include "backend/LimeTesting.h"
#include "platform/native/NativeApi.h"

namespace lime {

// ---------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------

namespace {

struct DrawingState {
    const DrawingPath* path = nullptr;
    FrameCapture capture;
};

// Never destroyed: the platform may release handles during exit.
DrawingState& state() {
    static DrawingState* s = new DrawingState();
    return *s;
}

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

bool finite(const double* m) {
    for (int i = 0; i < 6; ++i) {
        if (!std::isfinite(m[i])) return false;
    }
    return true;
}

// Copies the platform's description; contours that point outside the
// points are left out.
void describe(Shape& shape, const LimeGfxData& data) {
    const int pointCount = data.points != nullptr ? std::max(data.pointCount, 0) : 0;
    const int contourCount = data.contours != nullptr ? std::max(data.contourCount, 0) : 0;
    const int itemCount = data.items != nullptr ? std::max(data.itemCount, 0) : 0;
    shape.items.clear();
    shape.points.assign(data.points, data.points + 2 * static_cast<size_t>(pointCount));
    for (int i = 0; i < itemCount; ++i) {
        const LimeGfxItem& in = data.items[i];
        ShapeItem item;
        item.kind = in.kind;
        item.color = in.color & 0xFFFFFF;
        item.alpha = std::isfinite(in.alpha) ? std::clamp(in.alpha, 0.0, 1.0) : 0.0;
        item.thickness = std::isfinite(in.thickness) ? std::max(in.thickness, 0.0) : 0.0;
        item.picture = static_cast<Picture*>(in.bitmap);
        std::copy(in.bitmapMatrix, in.bitmapMatrix + 6, item.bitmapMatrix);
        item.repeat = in.repeat != 0;
        item.smooth = in.smooth != 0;
        const long long from = std::max(in.firstContour, 0);
        const long long to = std::min(static_cast<long long>(in.firstContour) + in.contourCount,
                                      static_cast<long long>(contourCount));
        for (long long c = from; c < to; ++c) {
            const LimeGfxContour& contour = data.contours[c];
            if (contour.firstPoint < 0 || contour.pointCount <= 0 ||
                static_cast<long long>(contour.firstPoint) + contour.pointCount > pointCount) {
                continue;
            }
            item.contours.push_back({contour.firstPoint, contour.pointCount,
                                     in.kind != LIME_GFX_STROKE || contour.closed != 0});
        }
        shape.items.push_back(std::move(item));
    }
}

void forgetShape(Shape& shape) {
    forgetRendererShape(shape);
    forgetCpuShape(shape);
}

}  // namespace

double Affine::scale() const { return std::sqrt(std::abs(a * d - b * c)); }

const DrawingPath* drawingPath() { return state().path; }
void setDrawingPath(const DrawingPath* path) { state().path = path; }
FrameCapture& frameCapture() { return state().capture; }

void forgetPicture(Picture& picture) {
    forgetRendererPicture(picture);
    forgetCpuPicture(picture);
}

void forgetText(TextBlock& text) {
    forgetRendererText(text);
    forgetCpuText(text);
}

}  // namespace lime

// ---------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------

using namespace lime;

LIME_EXPORT void lime_render_begin(uint32_t color) {
    if (const DrawingPath* path = drawingPath()) path->begin(color & 0xFFFFFF);
}

LIME_EXPORT void lime_render_graphics(void* handle, const double* matrix, double alpha) {
    const DrawingPath* path = drawingPath();
    if (path == nullptr || handle == nullptr || matrix == nullptr || !(alpha > 0) || !finite(matrix)) return;
    path->shape(*static_cast<Shape*>(handle), Affine::from(matrix), std::min(alpha, 1.0));
}

LIME_EXPORT void lime_render_bitmap(void* handle, const double* matrix, double alpha, int smoothing) {
    const DrawingPath* path = drawingPath();
    if (path == nullptr || handle == nullptr || matrix == nullptr || !(alpha > 0) || !finite(matrix)) return;
    Picture& picture = *static_cast<Picture*>(handle);
    if (picture.surface == nullptr) return;
    path->picture(picture, Affine::from(matrix), std::min(alpha, 1.0), smoothing != 0);
}

LIME_EXPORT void lime_render_text(void* handle, const double* matrix, double alpha) {
    const DrawingPath* path = drawingPath();
    if (path == nullptr || handle == nullptr || matrix == nullptr || !(alpha > 0) || !finite(matrix)) return;
    path->text(*static_cast<TextBlock*>(handle), Affine::from(matrix), std::min(alpha, 1.0));
}

LIME_EXPORT void lime_render_end(void) {
    if (const DrawingPath* path = drawingPath()) path->end();
}

LIME_EXPORT void* lime_gfx_create(void) { return new (std::nothrow) Shape(); }

LIME_EXPORT void lime_gfx_set(void* handle, const LimeGfxData* data) {
    if (handle == nullptr) return;
    Shape& shape = *static_cast<Shape*>(handle);
    forgetShape(shape);
    shape.items.clear();
    shape.points.clear();
    if (data != nullptr) describe(shape, *data);
}

LIME_EXPORT void lime_gfx_release(void* handle) {
    auto* shape = static_cast<Shape*>(handle);
    if (shape == nullptr) return;
    forgetShape(*shape);
    delete shape;
}

LIME_EXPORT void lime_test_capture(int on) {
    FrameCapture& capture = frameCapture();
    capture.on = on != 0;
    // Turning it on forgets the frames of earlier windows.
    if (on) capture.width = capture.height = 0;
}

LIME_EXPORT const uint32_t* lime_test_frame(int* width, int* height) {
    const FrameCapture& capture = frameCapture();
    *width = capture.width;
    *height = capture.height;
    return capture.width > 0 ? capture.pixels.data() : nullptr;
}

LIME_EXPORT const char* lime_test_renderer_name(void) {
    const DrawingPath* path = drawingPath();
    return path != nullptr ? path->name() : "";
}
