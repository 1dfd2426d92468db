// Renderer.cpp — draws what the platform submits each frame on an
// SDL_Renderer: vector shapes from their cached triangles, pictures as
// affine quads, all through SDL_RenderGeometry, which every SDL renderer
// (OpenGL, software) supports. Vertices are transformed per draw, so a shape
// scaled up a thousand times stays sharp. Draws that share a texture go out
// together in one batch.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "backend/Backend.h"
#include "backend/LimeTesting.h"
#include "backend/Tessellator.h"
#include "platform/native/NativeApi.h"

namespace lime {

// ---------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------

namespace {

// A stroke's line: `count` points of ShapeItem::points from `first`.
struct Line {
    // Counts points (x, y pairs in ShapeItem::points), not doubles; buildItem stores points.size()
    // / 2.
    int first = 0;
    int count = 0;
    // With more than two points, drawHairlines also draws the segment from the last point back to
    // the first.
    bool closed = false;
};

// Triangles kept for drawing: single precision halves what every frame reads.
struct DrawMesh {
    std::vector<SDL_FPoint> points;
    // Filled by compact from Mesh::uv, one per point; drawMesh treats any non-empty list as
    // textured.
    std::vector<SDL_FPoint> texCoords;  // bitmap fills only
    // Indices into points; drawMesh adds where this mesh's vertices land in the batch.
    std::vector<int> indices;

    bool empty() const { return indices.empty(); }
};

// One drawing item of a shape, ready to transform.
struct ShapeItem {
    int kind = LIME_GFX_FILL;
    uint32_t color = 0;
    // Clamped to 0..1 by buildItem and multiplied by the alpha each draw is given.
    double alpha = 1.0;
    DrawMesh mesh;               // fills, bitmap fills and strokes of a visible width
    // A raw pointer taken from the platform's data; lime_gfx_release deletes only the Shape, not
    // this.
    Picture* picture = nullptr;  // bitmap fills
    bool smooth = false;
    double thickness = 0.0;      // strokes
    std::vector<double> points;  // strokes: the lines again, for hairlines
    std::vector<Line> lines;     // strokes: spans of `points`
};

struct Shape {
    std::vector<ShapeItem> items;
};

struct RendererState {
    SDL_Renderer* renderer = nullptr;
    // Raised on every open and close, so any Picture whose textureGeneration differs makes its
    // textures again.
    int generation = 0;
    // Nothing skips clearing and drawing. Anything other than Show also skips the read-back and
    // the present in lime_render_end.
    FrameOutput output = FrameOutput::Show;
    // The batch being filled.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Texture* texture = nullptr;
    // The current batch's sampling; it only matters when texture is set.
    bool smooth = false;
    bool opaque = false;
    // Test read-back of every frame, taken before it is shown.
    bool capture = false;
    // ARGB8888 pixels, frameWidth by frameHeight, top row first, from the last frame read back.
    std::vector<uint32_t> frame;
    int frameWidth = 0;
    int frameHeight = 0;
};

// ---------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------

// Pictures smaller than this are enlarged for SDL's software renderer.
constexpr int kSoftwareMinTexels = 256;
// Bounds the longer side of an enlarged copy. A picture already longer than this is copied at a
// factor of 1.
constexpr int kSoftwareMaxTexels = 4096;
// Vertices gathered before a batch goes out anyway.
constexpr size_t kBatchVertices = 16384;

// Never destroyed: the platform may release handles during exit.
RendererState& state() {
    static RendererState* s = new RendererState();
    return *s;
}

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

void flush() {
    // Sends the gathered batch as one SDL_RenderGeometry call under its texture and blend mode.
    // The batch is emptied even when nothing was drawn, so vertices never carry over into a later
    // batch or frame.
    RendererState& s = state();
    if (!s.indices.empty() && s.output != FrameOutput::Nothing && s.renderer != nullptr) {
        // SDL takes the blend mode with each draw it queues.
        const SDL_BlendMode blend = s.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        // A texture's own blend mode governs textured geometry; the draw blend mode governs
        // untextured geometry.
        if (s.texture != nullptr) {
            SDL_SetTextureBlendMode(s.texture, blend);
        } else {
            SDL_SetRenderDrawBlendMode(s.renderer, blend);
        }
        SDL_RenderGeometry(s.renderer, s.texture, s.vertices.data(),
                           static_cast<int>(s.vertices.size()), s.indices.data(),
                           static_cast<int>(s.indices.size()));
    }
    s.vertices.clear();
    s.indices.clear();
}

// Appends a mesh under the matrix, untextured or with its texture coordinates.
void drawMesh(const DrawMesh& mesh, const Affine& m, SDL_Color color) {
    if (mesh.empty()) return;
    SDL_Vertex* out = nullptr;
    const int count = static_cast<int>(mesh.points.size());
    // Vertices are reserved before any index is appended: batchVertices may flush, and base is
    // where this mesh starts in the batch that remains.
    const int base = batchVertices(count, &out);
    const bool textured = !mesh.texCoords.empty();
    for (int i = 0; i < count; ++i) {
        const double x = mesh.points[i].x, y = mesh.points[i].y;
        // Each point is transformed at draw time, so its position is computed at the drawn scale
        // rather than taken from a prepared picture.
        out[i].position = {m.x(x, y), m.y(x, y)};
        out[i].color = color;
        out[i].tex_coord = textured ? mesh.texCoords[i] : SDL_FPoint{0, 0};
    }
    std::vector<int>& indices = state().indices;
    const size_t at = indices.size();
    indices.resize(at + mesh.indices.size());
    // For example, a mesh placed at base 40 with indices {0, 1, 2} adds {40, 41, 42}.
    for (size_t k = 0; k < mesh.indices.size(); ++k) indices[at + k] = base + mesh.indices[k];
}

// Lines thinner than a pixel on screen are drawn one pixel wide, segment by
// segment, in window space.
void drawHairlines(const ShapeItem& item, const Affine& m, SDL_Color color) {
    // All zeros: hairlines go out in an untextured batch, so their texture coordinates are unused.
    static const SDL_FPoint noTexture[4] = {};
    for (const Line& line : item.lines) {
        // A closed triangle (count 3) gives 3 segments, and the last one runs to j = 0. An open
        // line gives count - 1 segments, and a line with a count of 0 or 1 gives none.
        const int segments = line.closed && line.count > 2 ? line.count : line.count - 1;
        const double* p = item.points.data() + 2 * static_cast<size_t>(line.first);
        for (int i = 0; i < segments; ++i) {
            const int j = (i + 1) % line.count;
            const float x0 = m.x(p[2 * i], p[2 * i + 1]), y0 = m.y(p[2 * i], p[2 * i + 1]);
            const float x1 = m.x(p[2 * j], p[2 * j + 1]), y1 = m.y(p[2 * j], p[2 * j + 1]);
            const float length = std::hypot(x1 - x0, y1 - y0);
            // Also skips NaN lengths, since any comparison with NaN is false.
            if (!(length > 0)) continue;
            // A unit normal halved, so the quad is one pixel wide and centred on the segment. For
            // example, (0,0) to (10,0) gives a normal of (0, 0.5) and the corners (0,0.5),
            // (10,0.5), (10,-0.5) and (0,-0.5).
            const float nx = -(y1 - y0) / length * 0.5f, ny = (x1 - x0) / length * 0.5f;
            const SDL_FPoint corners[4] = {
                {x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}};
            batchQuad(corners, noTexture, color);
        }
    }
}

// Turns pairs of doubles into float points, dropping any odd trailing value; the indices are
// copied as they are.
DrawMesh compact(const Mesh& mesh) {
    DrawMesh out;
    out.points.reserve(mesh.xy.size() / 2);
    for (size_t i = 0; i + 1 < mesh.xy.size(); i += 2) {
        out.points.push_back({static_cast<float>(mesh.xy[i]), static_cast<float>(mesh.xy[i + 1])});
    }
    for (size_t i = 0; i + 1 < mesh.uv.size(); i += 2) {
        out.texCoords.push_back({static_cast<float>(mesh.uv[i]), static_cast<float>(mesh.uv[i + 1])});
    }
    out.indices = mesh.indices;
    return out;
}

// Builds one drawable item from the platform's arrays. Contours whose index or point range falls
// outside data are skipped rather than read.
ShapeItem buildItem(const LimeGfxItem& in, const LimeGfxData& data) {
    ShapeItem item;
    item.kind = in.kind;
    item.color = in.color;
    item.alpha = std::clamp(in.alpha, 0.0, 1.0);
    item.smooth = in.smooth != 0;
    item.thickness = in.thickness;
    std::vector<Polyline> contours;
    for (int c = in.firstContour; c < in.firstContour + in.contourCount; ++c) {
        if (c < 0 || c >= data.contourCount) continue;
        const LimeGfxContour& contour = data.contours[c];
        if (contour.firstPoint < 0 || contour.pointCount <= 0 ||
            contour.firstPoint + contour.pointCount > data.pointCount) {
            continue;
        }
        // Fills and bitmap fills always close their contours; a stroke closes only the contours
        // marked closed.
        contours.push_back({data.points + 2 * contour.firstPoint, contour.pointCount,
                            in.kind != LIME_GFX_STROKE || contour.closed != 0});
    }
    Mesh mesh;
    switch (in.kind) {
        case LIME_GFX_FILL: tessellateFill(contours, mesh); break;
        case LIME_GFX_BITMAP_FILL: {
            item.picture = static_cast<Picture*>(in.bitmap);
            // A missing picture, or one without a surface, leaves the mesh empty, and
            // lime_render_graphics then skips the item.
            if (item.picture == nullptr || item.picture->surface == nullptr) break;
            tessellateFill(contours, mesh);
            mapOntoPicture(mesh, in.bitmapMatrix, item.picture->surface->w, item.picture->surface->h,
                           in.repeat != 0);
            break;
        }
        case LIME_GFX_STROKE: {
            // A stroke with no positive thickness gets no mesh and is always drawn as hairlines.
            if (in.thickness > 0) tessellateStroke(contours, in.thickness, mesh);
            // Keep the lines for when the stroke is drawn thinner than a pixel.
            for (const Polyline& line : contours) {
                // Records the line's first point in pairs, before its points are appended.
                item.lines.push_back({static_cast<int>(item.points.size() / 2), line.count, line.closed});
                item.points.insert(item.points.end(), line.points, line.points + 2 * line.count);
            }
            break;
        }
        default: break;
    }
    item.mesh = compact(mesh);
    return item;
}

}  // namespace

// The square root of the absolute determinant, the factor by which lengths grow on average. For
// example, a = 2 and d = 3 with no shear gives about 2.45.
double Affine::scale() const { return std::sqrt(std::abs(a * d - b * c)); }

SDL_Renderer* renderer() { return state().renderer; }
int rendererGeneration() { return state().generation; }

// Raising the generation makes pictures create fresh textures on this renderer.
bool openRenderer(SDL_Window* window, bool accelerated) {
    RendererState& s = state();
    s.renderer = SDL_CreateRenderer(window, -1,
                                    accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
    if (s.renderer == nullptr) return false;
    ++s.generation;
    return true;
}

// The batch and texture pointer belong to the renderer being destroyed, so they are dropped first;
// the generation then marks every picture's textures as stale.
void closeRenderer() {
    RendererState& s = state();
    s.vertices.clear();
    s.indices.clear();
    s.texture = nullptr;
    if (s.renderer != nullptr) SDL_DestroyRenderer(s.renderer);
    s.renderer = nullptr;
    ++s.generation;
}

// Gives an empty string when there is no renderer or SDL cannot describe it.
const char* rendererName() {
    SDL_RendererInfo info;
    if (state().renderer == nullptr || SDL_GetRendererInfo(state().renderer, &info) != 0) return "";
    return info.name;
}

// On failure, writes the size and SDL's error to standard error and returns null, which the
// drawing callers treat as nothing to draw.
SDL_Texture* makeTexture(SDL_Surface* surface) {
    if (state().renderer == nullptr || surface == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(state().renderer, surface);
    if (texture == nullptr) {
        std::fprintf(stderr, "lime: cannot make a %dx%d texture: %s\n", surface->w, surface->h,
                     SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

// picture.surface must be non-null, since its size is read below. Both lime_render_bitmap and
// bitmap-fill items only get here with a surface.
SDL_Texture* pictureTexture(Picture& picture, bool smooth) {
    if (picture.textureGeneration != state().generation) {
        // Textures of an earlier renderer died with it.
        picture.texture = makeTexture(picture.surface);
        // Any enlarged copy belonged to the earlier renderer as well.
        picture.enlarged = nullptr;
        picture.textureGeneration = state().generation;
    }
    SDL_Surface* surface = picture.surface;
    const int smaller = std::min(surface->w, surface->h), larger = std::max(surface->w, surface->h);
    // An enlarged copy is used only for nearest sampling of a picture whose shorter side is under
    // 256, on SDL's software renderer.
    if (smooth || smaller >= kSoftwareMinTexels || std::strcmp(rendererName(), "software") != 0) {
        return picture.texture;
    }
    // SDL's software renderer maps textures onto triangles up to a texel
    // off; on a small picture that shows, so nearest sampling there uses a
    // copy blown up by a whole factor, which samples the same.
    if (picture.enlarged == nullptr) {
        // For example, a 20x30 picture gives min((256 + 19) / 20, 4096 / 30) = min(13, 136) = 13,
        // which makes a 260x390 copy.
        const int factor = std::max(1, std::min((kSoftwareMinTexels + smaller - 1) / smaller,
                                                kSoftwareMaxTexels / larger));
        SDL_Surface* large = SDL_CreateRGBSurfaceWithFormat(0, surface->w * factor, surface->h * factor,
                                                            32, surface->format->format);
        if (large == nullptr) return picture.texture;
        // Without blending, the blit copies alpha as it is instead of blending onto the blank new
        // surface. The picture's surface keeps this mode afterwards.
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(surface, nullptr, large, nullptr);
        // Kept on the picture and reused until the renderer's generation changes.
        picture.enlarged = makeTexture(large);
        SDL_FreeSurface(large);
    }
    return picture.enlarged != nullptr ? picture.enlarged : picture.texture;
}

// Starts a new batch only when the texture, the opacity or, for textured batches, the sampling
// differs from the current batch.
void batchUse(SDL_Texture* texture, bool smooth, bool opaque) {
    RendererState& s = state();
    if (texture == s.texture && (texture == nullptr || smooth == s.smooth) && opaque == s.opaque) return;
    flush();
    s.texture = texture;
    s.smooth = smooth;
    s.opaque = opaque;
    if (texture == nullptr) return;
    // Safe: the batch that used the other sampling has gone out already.
    const SDL_ScaleMode mode = smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    SDL_ScaleMode current;
    // The mode is changed only when it differs. SDL_RenderFlush first sends draws SDL still holds
    // in its queue, so they keep the sampling they were queued with.
    if (SDL_GetTextureScaleMode(texture, &current) != 0 || current != mode) {
        SDL_RenderFlush(s.renderer);
        SDL_SetTextureScaleMode(texture, mode);
    }
}

// Returns the index of the first reserved vertex. The pointer written to out stays valid only
// until the vertex list next grows.
int batchVertices(int count, SDL_Vertex** out) {
    // A batch that stays in the cache costs the same per vertex however many
    // objects the frame has.
    if (state().vertices.size() >= kBatchVertices) flush();
    std::vector<SDL_Vertex>& vertices = state().vertices;
    const int first = static_cast<int>(vertices.size());
    vertices.resize(vertices.size() + count);
    *out = vertices.data() + first;
    return first;
}

void batchIndex(int a, int b, int c) { state().indices.insert(state().indices.end(), {a, b, c}); }

// The corners go around the quad, which is drawn as the two triangles 0-1-2 and 0-2-3.
void batchQuad(const SDL_FPoint corners[4], const SDL_FPoint texCoords[4], SDL_Color color) {
    SDL_Vertex* out = nullptr;
    const int first = batchVertices(4, &out);
    for (int k = 0; k < 4; ++k) out[k] = {corners[k], color, texCoords[k]};
    batchIndex(first, first + 1, first + 2);
    batchIndex(first, first + 2, first + 3);
}

// rgb is 0xRRGGBB, and any top byte is ignored. An alpha of 0.5 gives lround(127.5) = 128.
SDL_Color vertexColor(uint32_t rgb, double alpha) {
    const auto a = static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
    return {static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), a};
}

void setFrameOutput(FrameOutput output) { state().output = output; }

}  // namespace lime

// ---------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------

using namespace lime;

// The batch is reset even when nothing will be drawn, so no vertices from an earlier frame go out
// in this one.
LIME_EXPORT void lime_render_begin(uint32_t color) {
    RendererState& s = state();
    s.vertices.clear();
    s.indices.clear();
    s.texture = nullptr;
    if (s.renderer == nullptr || s.output == FrameOutput::Nothing) return;
    SDL_SetRenderDrawColor(s.renderer, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, 255);
    SDL_RenderClear(s.renderer);
}

// An alpha that is not above zero, NaN included, draws nothing.
LIME_EXPORT void lime_render_graphics(void* handle, const double* matrix, double alpha) {
    if (handle == nullptr || matrix == nullptr || !(alpha > 0)) return;
    const Affine m = Affine::from(matrix);
    const double scale = m.scale();
    for (const ShapeItem& item : static_cast<Shape*>(handle)->items) {
        const SDL_Color color = vertexColor(item.color, item.alpha * alpha);
        // Items that round to fully transparent are skipped before any batch change.
        if (color.a == 0) continue;
        switch (item.kind) {
            case LIME_GFX_FILL:
                // Untextured fills are drawn without blending only when their colour is fully
                // opaque.
                batchUse(nullptr, false, color.a == 255);
                drawMesh(item.mesh, m, color);
                break;
            case LIME_GFX_BITMAP_FILL: {
                if (item.picture == nullptr || item.mesh.empty()) break;
                SDL_Texture* texture = pictureTexture(*item.picture, item.smooth);
                if (texture == nullptr) break;
                // White vertices leave the texture's colours unchanged, so only the alpha scales
                // them.
                const SDL_Color white = vertexColor(0xFFFFFF, item.alpha * alpha);
                // A batch skips blending only when every pixel of the picture is opaque and the
                // draw is at full alpha.
                batchUse(texture, item.smooth, item.picture->opaque && white.a == 255);
                drawMesh(item.mesh, m, white);
                break;
            }
            case LIME_GFX_STROKE:
                batchUse(nullptr, false, color.a == 255);
                // The stroke's width on screen decides: a thickness of 0.5 at scale 4 is 2 pixels
                // and uses the mesh, while at scale 1 it is drawn as hairlines.
                if (item.thickness * scale >= 1.0 && !item.mesh.empty()) {
                    drawMesh(item.mesh, m, color);
                } else {
                    drawHairlines(item, m, color);
                }
                break;
            default: break;
        }
    }
}

LIME_EXPORT void lime_render_bitmap(void* handle, const double* matrix, double alpha,
                                    int smoothing) {
    if (handle == nullptr || matrix == nullptr || !(alpha > 0)) return;
    Picture& picture = *static_cast<Picture*>(handle);
    if (picture.surface == nullptr) return;
    SDL_Texture* texture = pictureTexture(picture, smoothing != 0);
    if (texture == nullptr) return;
    const SDL_Color white = vertexColor(0xFFFFFF, alpha);
    batchUse(texture, smoothing != 0, picture.opaque && white.a == 255);
    const Affine m = Affine::from(matrix);
    // The quad covers the picture's pixels in its own space, from 0 to w and 0 to h, before the
    // matrix is applied.
    const double w = picture.surface->w, h = picture.surface->h;
    const SDL_FPoint corners[4] = {
        {m.x(0, 0), m.y(0, 0)}, {m.x(w, 0), m.y(w, 0)}, {m.x(w, h), m.y(w, h)}, {m.x(0, h), m.y(0, h)}};
    // The whole texture, which also fits an enlarged copy, since that covers the same picture.
    static const SDL_FPoint whole[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    batchQuad(corners, whole, white);
}

LIME_EXPORT void lime_render_end(void) {
    RendererState& s = state();
    // The last batch has to be drawn before any read-back or present.
    flush();
    if (s.renderer == nullptr || s.output != FrameOutput::Show) return;
    if (s.capture) {
        // Read before SDL_RenderPresent, since the back buffer's contents are not to be relied on
        // once it has been shown.
        SDL_GetRendererOutputSize(s.renderer, &s.frameWidth, &s.frameHeight);
        s.frame.assign(static_cast<size_t>(s.frameWidth) * s.frameHeight, 0);
        if (SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s.frame.data(),
                                 s.frameWidth * 4) != 0) {
            // A zero size makes lime_test_frame return null for this frame.
            s.frameWidth = s.frameHeight = 0;
        }
    }
    SDL_RenderPresent(s.renderer);
}

// Returns null when allocation fails; lime_gfx_set does nothing with a null handle, and deleting
// null in lime_gfx_release has no effect.
LIME_EXPORT void* lime_gfx_create(void) { return new (std::nothrow) Shape(); }

LIME_EXPORT void lime_gfx_set(void* handle, const LimeGfxData* data) {
    if (handle == nullptr) return;
    Shape& shape = *static_cast<Shape*>(handle);
    // Every call replaces all items, and null data leaves the shape empty.
    shape.items.clear();
    if (data == nullptr) return;
    for (int i = 0; i < data->itemCount; ++i) shape.items.push_back(buildItem(data->items[i], *data));
}

LIME_EXPORT void lime_gfx_release(void* handle) { delete static_cast<Shape*>(handle); }

LIME_EXPORT void lime_test_capture(int on) {
    state().capture = on != 0;
    // Turning it on forgets the frames of earlier windows.
    if (on) state().frameWidth = state().frameHeight = 0;
}

// width and height must be non-null. The pointer stays valid until a later captured frame resizes
// the buffer.
LIME_EXPORT const uint32_t* lime_test_frame(int* width, int* height) {
    *width = state().frameWidth;
    *height = state().frameHeight;
    return state().frameWidth > 0 ? state().frame.data() : nullptr;
}

LIME_EXPORT const char* lime_test_renderer_name(void) { return rendererName(); }
