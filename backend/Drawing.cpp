// Drawing.cpp — the drawing entries of lime.ndll: vector shapes as the
// platform describes them, and each frame's draws handed to the path the
// open window draws with (an SDL renderer or the CPU). The draws of a
// window's first frame are held until its end, so the pictures they show
// are decoded side by side rather than one after the other. Also the test
// read-back of frames.
#include <algorithm>
#include <cmath>
#include <new>
#include <thread>
#include <vector>

#include "backend/Backend.h"
#include "backend/LimeTesting.h"
#include "backend/cpu/Cpu.h"
#include "backend/media/Media.h"
#include "backend/opengl/OpenGL.h"
#include "platform/native/NativeApi.h"

namespace lime {

// ---------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------

namespace {

// A draw of the first frame, held.
struct HeldDraw {
    enum class Kind { Shape, Picture, Text } kind = Kind::Shape;
    void* handle = nullptr;
    Affine m;
    double alpha = 1.0;
    bool smooth = false;
};

struct DrawingState {
    const DrawingPath* path = nullptr;
    bool shown = false;  // a frame of this window is out
    std::vector<HeldDraw> held;
    std::vector<Picture*> needed;  // pictures the held draws show, not decoded yet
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

// The most pictures of a first frame decoded at once.
constexpr size_t kMostAtOnce = 4;

void need(Picture* picture) {
    auto& needed = state().needed;
    if (picture == nullptr || isDecoded(*picture)) return;
    if (std::find(needed.begin(), needed.end(), picture) == needed.end()) needed.push_back(picture);
}

// Decodes the pictures side by side, a few at a time.
void decodeTogether(const std::vector<Picture*>& pictures) {
    for (size_t first = 0; first < pictures.size(); first += kMostAtOnce) {
        const size_t last = std::min(pictures.size(), first + kMostAtOnce);
        std::vector<std::thread> helpers;
        for (size_t i = first + 1; i < last; ++i) {
            helpers.emplace_back([picture = pictures[i]] {
                decodeNow(*picture);
                // SDL keeps per-thread data for threads it did not make.
                SDL_TLSCleanup();
            });
        }
        decodeNow(*pictures[first]);
        for (std::thread& helper : helpers) helper.join();
    }
}

void drawShape(const DrawingPath& path, Shape& shape, const Affine& m, double alpha) {
    for (const ShapeItem& item : shape.items) {
        if (item.picture != nullptr) decodeNow(*item.picture);
    }
    path.shape(shape, m, alpha);
}

void drawPicture(const DrawingPath& path, Picture& picture, const Affine& m, double alpha, bool smooth) {
    decodeNow(picture);
    if (picture.surface != nullptr) path.picture(picture, m, alpha, smooth);
}

// The first frame's draws are held; later ones go straight to the path.
bool hold(HeldDraw draw) {
    DrawingState& s = state();
    if (s.shown) return false;
    if (draw.kind == HeldDraw::Kind::Picture) need(static_cast<Picture*>(draw.handle));
    if (draw.kind == HeldDraw::Kind::Shape) {
        for (const ShapeItem& item : static_cast<Shape*>(draw.handle)->items) need(item.picture);
    }
    s.held.push_back(draw);
    return true;
}

void drawHeld(const DrawingPath& path) {
    DrawingState& s = state();
    decodeTogether(s.needed);
    for (const HeldDraw& draw : s.held) {
        switch (draw.kind) {
            case HeldDraw::Kind::Shape: drawShape(path, *static_cast<Shape*>(draw.handle), draw.m, draw.alpha); break;
            case HeldDraw::Kind::Picture:
                drawPicture(path, *static_cast<Picture*>(draw.handle), draw.m, draw.alpha, draw.smooth);
                break;
            case HeldDraw::Kind::Text: path.text(*static_cast<TextBlock*>(draw.handle), draw.m, draw.alpha); break;
        }
    }
    s.held.clear();
    s.needed.clear();
}

void forgetShape(Shape& shape) {
    forgetRendererShape(shape);
    forgetCpuShape(shape);
}

}  // namespace

double Affine::scale() const { return std::sqrt(std::abs(a * d - b * c)); }

const DrawingPath* drawingPath() { return state().path; }
void setDrawingPath(const DrawingPath* path) {
    DrawingState& s = state();
    s.path = path;
    s.shown = false;
    s.held.clear();
    s.needed.clear();
}

bool firstFramePending() { return state().path != nullptr && !state().shown; }
FrameCapture& frameCapture() { return state().capture; }

void forgetPicture(Picture& picture) {
    forgetRendererPicture(picture);
    forgetCpuPicture(picture);
}

void forgetText(TextBlock& text) {
    forgetRendererText(text);
    forgetCpuText(text);
}

// What the drawing entries share: the path to draw on, for a handle, a
// usable matrix and something to see, with the opacity clamped to 1; null
// when the call draws nothing.
const DrawingPath* drawingPathFor(const void* handle, const double* matrix, double& alpha) {
    const DrawingPath* path = drawingPath();
    if (path == nullptr || handle == nullptr || matrix == nullptr || !(alpha > 0) || !finite(matrix)) {
        return nullptr;
    }
    alpha = std::min(alpha, 1.0);
    return path;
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
    const DrawingPath* path = drawingPathFor(handle, matrix, alpha);
    if (path == nullptr) return;
    const Affine m = Affine::from(matrix);
    if (hold({HeldDraw::Kind::Shape, handle, m, alpha, false})) return;
    drawShape(*path, *static_cast<Shape*>(handle), m, alpha);
}

LIME_EXPORT void lime_render_bitmap(void* handle, const double* matrix, double alpha, int smoothing) {
    const DrawingPath* path = drawingPathFor(handle, matrix, alpha);
    if (path == nullptr) return;
    const Affine m = Affine::from(matrix);
    if (hold({HeldDraw::Kind::Picture, handle, m, alpha, smoothing != 0})) return;
    drawPicture(*path, *static_cast<Picture*>(handle), m, alpha, smoothing != 0);
}

LIME_EXPORT void lime_render_text(void* handle, const double* matrix, double alpha) {
    const DrawingPath* path = drawingPathFor(handle, matrix, alpha);
    if (path == nullptr) return;
    const Affine m = Affine::from(matrix);
    if (hold({HeldDraw::Kind::Text, handle, m, alpha, false})) return;
    path->text(*static_cast<TextBlock*>(handle), m, alpha);
}

LIME_EXPORT void lime_render_end(void) {
    const DrawingPath* path = drawingPath();
    if (path == nullptr) return;
    if (!state().shown) drawHeld(*path);
    path->end();
    if (state().shown) return;
    // The first frame is out: what it did not need may be decoded now, and
    // the sound device may open.
    state().shown = true;
    allowBackgroundDecoding(true);
    startAudioIfLoaded();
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
