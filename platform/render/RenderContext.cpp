/*
 * Draws one frame of the display list through the back end. renderStage makes a fresh context,
 * clears to the stage colour and walks each stage child from the stage's matrix at opacity 1. walk
 * builds each visible object's world matrix and opacity, lets objects with their own content call
 * drawGraphics, drawBitmap or drawText, then recurses into containers. drawGraphics uploads a
 * shape's geometry only when it has no native handle or its version moved on, so a frame normally
 * sends only a handle, six matrix numbers and an opacity. Each draw that reaches the back end adds
 * one to submitted_.
 */
#include "platform/render/RenderContext.h"

#include <algorithm>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/media/BitmapData.h"
#include "platform/native/Native.h"

namespace platform {

namespace {

// Every native call here takes a matrix as six numbers in the order a, b, c, d, tx, ty.
void toArray(const Matrix& m, double out[6]) {
    out[0] = m.a;
    out[1] = m.b;
    out[2] = m.c;
    out[3] = m.d;
    out[4] = m.tx;
    out[5] = m.ty;
}

// Hands a shape's flattened geometry to the back end, which tessellates it.
void uploadGeometry(const Graphics& graphics) {
    // The shape's native object is reused; a new one is created only when none is attached yet.
    void* handle = graphics.nativeHandle();
    if (handle == nullptr) handle = LIME(lime_gfx_create)();
    const GraphicsGeometry& geometry = graphics.geometry();

    std::vector<LimeGfxItem> items;
    items.reserve(geometry.items.size());
    for (const GeometryItem& item : geometry.items) {
        LimeGfxItem out{};
        switch (item.kind) {
            case GeometryItem::Kind::Fill: out.kind = LIME_GFX_FILL; break;
            case GeometryItem::Kind::Stroke: out.kind = LIME_GFX_STROKE; break;
            case GeometryItem::Kind::BitmapFill: out.kind = LIME_GFX_BITMAP_FILL; break;
        }
        out.color = item.color;
        // Opacity crosses in 0..1, so an item alpha of 1.4 is sent as 1.0 and -0.2 as 0.0.
        out.alpha = std::clamp(item.alpha, 0.0, 1.0);
        out.thickness = item.thickness;
        out.bitmap = item.bitmap ? item.bitmap->nativeHandle() : nullptr;
        toArray(item.bitmapMatrix, out.bitmapMatrix);
        out.repeat = item.repeat ? 1 : 0;
        out.smooth = item.smooth ? 1 : 0;
        // Items point into the contour array by index range, and contours into the point array, so
        // both arrays are copied in their original order.
        out.firstContour = item.firstContour;
        out.contourCount = item.contourCount;
        items.push_back(out);
    }
    std::vector<LimeGfxContour> contours;
    contours.reserve(geometry.contours.size());
    for (const GeometryContour& contour : geometry.contours) {
        contours.push_back({contour.firstPoint, contour.pointCount, contour.closed ? 1 : 0});
    }
    // data points into the local vectors, so those pointers are only valid until this function
    // returns.
    LimeGfxData data{};
    data.items = items.data();
    data.itemCount = static_cast<int>(items.size());
    data.contours = contours.data();
    data.contourCount = static_cast<int>(contours.size());
    // Point is two packed doubles, the layout the back end reads.
    static_assert(sizeof(Point) == 2 * sizeof(double));
    data.points = reinterpret_cast<const double*>(geometry.points.data());
    data.pointCount = static_cast<int>(geometry.points.size());
    LIME(lime_gfx_set)(handle, &data);
    // Storing the current version as the native version is what keeps drawGraphics from uploading
    // again until the geometry changes.
    graphics.setNativeHandle(handle, graphics.version());
}

}  // namespace

void RenderContext::renderStage(const Stage& stage) {
    RenderContext context;
    // Only the low 24 bits of the colour are sent, so 0xFF336699 clears to 0x336699.
    LIME(lime_render_begin)(static_cast<std::uint32_t>(stage.color()) & 0xFFFFFF);
    // Children go in list order, so later children draw over earlier ones.
    for (const auto& child : stage.children()) context.walk(*child, stage.matrix(), 1.0);
    LIME(lime_render_end)();
}

void RenderContext::walk(const DisplayObject& object, const Matrix& parentWorld,
                         double parentAlpha) {
    // An invisible object hides its whole subtree, children included.
    if (!object.visible()) return;
    Matrix world = object.matrix();
    // The object's own matrix is applied first, then the parent's world matrix.
    world.concat(parentWorld);
    // Opacity multiplies down the tree unclamped and is clamped only here.
    const double alpha = parentAlpha * object.alpha();
    // A container at 2.0 with a child at 0.25 gives the child 0.5, while the container's own
    // content draws at 1.0.
    if (object.hasOwnContent()) object.renderOwnContent(*this, world, std::clamp(alpha, 0.0, 1.0));
    // Own content is drawn before the children, so children appear above it.
    if (auto container = dynamic_cast<const DisplayObjectContainer*>(&object)) {
        for (const auto& child : container->children()) walk(*child, world, alpha);
    }
}

void RenderContext::drawGraphics(const Graphics& graphics, const Matrix& world, double alpha) {
    // Upload happens lazily, at the first draw or at the first draw after a change.
    if (graphics.nativeHandle() == nullptr || graphics.nativeVersion() != graphics.version()) {
        uploadGeometry(graphics);
    }
    double m[6];
    toArray(world, m);
    // The handle is read again here so that a handle created by the upload just above is used.
    LIME(lime_render_graphics)(graphics.nativeHandle(), m, alpha);
    ++submitted_;
}

void RenderContext::drawBitmap(const BitmapData& bitmap, const Matrix& world, double alpha,
                               bool smoothing) {
    // A bitmap without an image draws nothing and is not counted.
    if (!bitmap.hasImage()) return;
    double m[6];
    toArray(world, m);
    LIME(lime_render_bitmap)(bitmap.nativeHandle(), m, alpha, smoothing ? 1 : 0);
    ++submitted_;
}

void RenderContext::drawText(void* textHandle, const Matrix& world, double alpha) {
    double m[6];
    toArray(world, m);
    LIME(lime_render_text)(textHandle, m, alpha);
    ++submitted_;
}

}  // namespace platform
