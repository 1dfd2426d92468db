// Renderer.cpp — the renderer path: draws each frame on an accelerated
// SDL_Renderer (OpenGL where there is graphics hardware). Vector shapes go
// as triangles, tessellated once per shape at its first draw here; pictures
// and texts as affine quads; all through SDL_RenderGeometry. Vertices are
// transformed per draw, so a shape scaled up a thousand times stays sharp.
// Draws that share a texture go out together in one batch.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "backend/Backend.h"
#include "backend/opengl/OpenGL.h"
#include "backend/opengl/Tessellator.h"
#include "platform/native/NativeApi.h"

namespace lime {

// ---------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------

// Triangles kept for drawing: single precision halves what every frame reads.
struct DrawMesh {
    std::vector<SDL_FPoint> points;
    std::vector<SDL_FPoint> texCoords;  // bitmap fills only
    std::vector<int> indices;

    bool empty() const { return indices.empty(); }
};

// A shape's items as triangles, in the order of Shape::items.
struct RendererShape {
    std::vector<DrawMesh> meshes;
};

namespace {

struct RendererState {
    SDL_Renderer* renderer = nullptr;
    int generation = 0;
    FrameOutput output = FrameOutput::Show;
    // The batch being filled.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Texture* texture = nullptr;
    bool smooth = false;
    bool opaque = false;
};

// ---------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------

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
    RendererState& s = state();
    // Only a batch with indices is queued, and only when a renderer exists and frames are not kept
    // on our side alone. The vertices and indices are cleared in every case, so a discarded batch
    // never carries into the next one.
    if (!s.indices.empty() && s.output != FrameOutput::Nothing && s.renderer != nullptr) {
        // SDL takes the blend mode with each draw it queues.
        const SDL_BlendMode blend = s.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (s.texture != nullptr) {
            SDL_SetTextureBlendMode(s.texture, blend);
        } else {
            SDL_SetRenderDrawBlendMode(s.renderer, blend);
        }
        // The whole batch goes to SDL as one call with one texture, or none. The indices are
        // offsets into this batch's vertices, which is why both vectors are cleared together
        // below.
        SDL_RenderGeometry(s.renderer, s.texture, s.vertices.data(),
                           static_cast<int>(s.vertices.size()), s.indices.data(),
                           static_cast<int>(s.indices.size()));
    }
    s.vertices.clear();
    s.indices.clear();
}

// The texture and its sampling the next vertices use; `opaque` draws
// (nothing shows through them) skip blending.
void batchUse(SDL_Texture* texture, bool smooth, bool opaque = false) {
    RendererState& s = state();
    // The current batch keeps going when the texture and blending match, and, for a texture, the
    // sampling too; an untextured batch ignores `smooth`. For example, two solid fills where only
    // the first is fully opaque still cause a flush between them.
    if (texture == s.texture && (texture == nullptr || smooth == s.smooth) && opaque == s.opaque) return;
    flush();
    s.texture = texture;
    s.smooth = smooth;
    s.opaque = opaque;
    if (texture == nullptr) return;
    // Safe: the batch that used the other sampling has gone out already.
    const SDL_ScaleMode mode = smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    SDL_ScaleMode current;
    // A failed query counts as a mismatch. SDL's own queued commands are pushed out before the
    // scale mode changes, so draws SDL already holds for this texture keep the sampling they were
    // queued with.
    if (SDL_GetTextureScaleMode(texture, &current) != 0 || current != mode) {
        SDL_RenderFlush(s.renderer);
        SDL_SetTextureScaleMode(texture, mode);
    }
}

// Appends vertices and returns the index of the first one.
int batchVertices(int count, SDL_Vertex** out) {
    // A batch that stays in the cache costs the same per vertex however many
    // objects the frame has.
    if (state().vertices.size() >= kBatchVertices) flush();
    std::vector<SDL_Vertex>& vertices = state().vertices;
    const int first = static_cast<int>(vertices.size());
    // The resize can reallocate, so the pointer handed back is valid only until the next append.
    // Callers fill it at once, before asking for more vertices.
    vertices.resize(vertices.size() + count);
    *out = vertices.data() + first;
    return first;
}

// Indices must come after their vertices are appended. batchVertices may flush, which drops every
// index gathered so far.
void batchIndex(int a, int b, int c) { state().indices.insert(state().indices.end(), {a, b, c}); }

// A solid or textured quad given by its four corners in window pixels.
void batchQuad(const SDL_FPoint corners[4], const SDL_FPoint texCoords[4], SDL_Color color) {
    SDL_Vertex* out = nullptr;
    const int first = batchVertices(4, &out);
    // The corners go round the quad in order, so the two triangles share the diagonal from corner
    // 0 to corner 2.
    for (int k = 0; k < 4; ++k) out[k] = {corners[k], color, texCoords[k]};
    batchIndex(first, first + 1, first + 2);
    batchIndex(first, first + 2, first + 3);
}

SDL_Color vertexColor(uint32_t rgb, double alpha) {
    // Alpha is clamped to 0..1 before scaling. An alpha of 0.5 gives lround(127.5), which is 128;
    // an alpha of 1.7 gives 255.
    const auto a = static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
    return {static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), a};
}

SDL_Texture* makeTexture(SDL_Surface* surface) {
    if (state().renderer == nullptr || surface == nullptr) return nullptr;
    // SDL copies the surface's pixels into the texture, so the caller may free the surface
    // afterwards.
    SDL_Texture* texture = SDL_CreateTextureFromSurface(state().renderer, surface);
    if (texture == nullptr) {
        std::fprintf(stderr, "lime: cannot make a %dx%d texture: %s\n", surface->w, surface->h,
                     SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

// A surface's texture on the current renderer, made on first use; textures
// of an earlier renderer died with it.
SDL_Texture* currentTexture(SDL_Surface* surface, SDL_Texture*& texture, int& generation) {
    // A texture stamped with an older generation is replaced without being destroyed. The
    // generation is stamped even when makeTexture fails, so a failed texture is not tried again
    // until the renderer changes.
    if (generation != state().generation) {
        texture = makeTexture(surface);
        generation = state().generation;
    }
    return texture;
}

// A picture's texture; one the CPU path premultiplied (a window of the
// same process drew it before) goes back to plain colours first.
SDL_Texture* pictureTexture(Picture& picture) {
    // The unpremultiplying runs only when a texture has to be made; once one exists for this
    // generation the direct call returns it.
    if (!picture.premultiplied || picture.textureGeneration == state().generation) {
        return currentTexture(picture.surface, picture.texture, picture.textureGeneration);
    }
    SDL_Surface* plain = SDL_DuplicateSurface(picture.surface);
    if (plain == nullptr) return nullptr;
    for (int y = 0; y < plain->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(plain->pixels) + y * plain->pitch);
        for (int x = 0; x < plain->w; ++x) {
            const uint32_t p = row[x], a = p >> 24;
            // Each channel is divided back by alpha, with rounding. For a=128 and c=64 this gives
            // (16320+64)/128, which is 128. A fully transparent pixel becomes all zeros.
            auto unscale = [a](uint32_t c) { return a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a); };
            row[x] = a << 24 | unscale((p >> 16) & 0xFF) << 16 | unscale((p >> 8) & 0xFF) << 8 | unscale(p & 0xFF);
        }
    }
    // The texture is built from the plain copy, which is freed straight after; picture.surface
    // itself stays premultiplied.
    SDL_Texture* texture = currentTexture(plain, picture.texture, picture.textureGeneration);
    SDL_FreeSurface(plain);
    return texture;
}

// Appends a mesh under the matrix, untextured or with its texture coordinates.
void drawMesh(const DrawMesh& mesh, const Affine& m, SDL_Color color) {
    if (mesh.empty()) return;
    SDL_Vertex* out = nullptr;
    const int count = static_cast<int>(mesh.points.size());
    // `base` shifts the mesh's own indices into the batch. With 10 vertices already batched, mesh
    // index 2 becomes 12.
    const int base = batchVertices(count, &out);
    const bool textured = !mesh.texCoords.empty();
    for (int i = 0; i < count; ++i) {
        const double x = mesh.points[i].x, y = mesh.points[i].y;
        out[i].position = {m.x(x, y), m.y(x, y)};
        out[i].color = color;
        out[i].tex_coord = textured ? mesh.texCoords[i] : SDL_FPoint{0, 0};
    }
    std::vector<int>& indices = state().indices;
    const size_t at = indices.size();
    indices.resize(at + mesh.indices.size());
    for (size_t k = 0; k < mesh.indices.size(); ++k) indices[at + k] = base + mesh.indices[k];
}

// Lines thinner than a pixel on screen are drawn one pixel wide, segment by
// segment, in window space.
void drawHairlines(const ShapeItem& item, const std::vector<double>& points, const Affine& m,
                   SDL_Color color) {
    static const SDL_FPoint noTexture[4] = {};
    for (const ShapeContour& line : item.contours) {
        // A closed line of more than two points adds a segment from its last point back to the
        // first. A two-point line is drawn as one segment whether or not it is closed, and a line
        // of one point gives none.
        const int segments = line.closed && line.count > 2 ? line.count : line.count - 1;
        const double* p = points.data() + 2 * static_cast<size_t>(line.first);
        for (int i = 0; i < segments; ++i) {
            const int j = (i + 1) % line.count;
            const float x0 = m.x(p[2 * i], p[2 * i + 1]), y0 = m.y(p[2 * i], p[2 * i + 1]);
            const float x1 = m.x(p[2 * j], p[2 * j + 1]), y1 = m.y(p[2 * j], p[2 * j + 1]);
            const float length = std::hypot(x1 - x0, y1 - y0);
            // The negated test skips segments of zero length and segments whose length is NaN.
            if (!(length > 0)) continue;
            // The unit normal is halved so the quad reaches half a pixel on each side. The segment
            // (0,0)–(10,0) gives nx=0 and ny=0.5, so the corners lie at y=±0.5.
            const float nx = -(y1 - y0) / length * 0.5f, ny = (x1 - x0) / length * 0.5f;
            const SDL_FPoint corners[4] = {
                {x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}};
            batchQuad(corners, noTexture, color);
        }
    }
}

DrawMesh compact(const Mesh& mesh) {
    DrawMesh out;
    out.points.reserve(mesh.xy.size() / 2);
    // The `i + 1` bound drops a trailing odd coordinate instead of reading past the end.
    for (size_t i = 0; i + 1 < mesh.xy.size(); i += 2) {
        out.points.push_back({static_cast<float>(mesh.xy[i]), static_cast<float>(mesh.xy[i + 1])});
    }
    for (size_t i = 0; i + 1 < mesh.uv.size(); i += 2) {
        out.texCoords.push_back({static_cast<float>(mesh.uv[i]), static_cast<float>(mesh.uv[i + 1])});
    }
    out.indices = mesh.indices;
    return out;
}

// Each Polyline points into `points`, so the shape's points must stay unchanged while tessellation
// runs. An item of any other kind, or a bitmap fill without a surface, yields an empty mesh, which
// keeps meshes aligned with items.
DrawMesh tessellate(const ShapeItem& item, const std::vector<double>& points) {
    std::vector<Polyline> contours;
    for (const ShapeContour& contour : item.contours) {
        contours.push_back({points.data() + 2 * static_cast<size_t>(contour.first), contour.count, contour.closed});
    }
    Mesh mesh;
    switch (item.kind) {
        case LIME_GFX_FILL: tessellateFill(contours, mesh); break;
        case LIME_GFX_BITMAP_FILL:
            if (item.picture == nullptr || item.picture->surface == nullptr) break;
            tessellateFill(contours, mesh);
            mapOntoPicture(mesh, item.bitmapMatrix, item.picture->surface->w, item.picture->surface->h,
                           item.repeat);
            break;
        case LIME_GFX_STROKE:
            if (item.thickness > 0) tessellateStroke(contours, item.thickness, mesh);
            break;
        default: break;
    }
    return compact(mesh);
}

// The meshes are built once, on the first draw, and then reused at every scale. They stay until
// forgetRendererShape deletes them, and drawShape reads meshes[i] for items[i].
RendererShape& triangles(Shape& shape) {
    if (shape.renderer == nullptr) {
        shape.renderer = new RendererShape();
        for (const ShapeItem& item : shape.items) shape.renderer->meshes.push_back(tessellate(item, shape.points));
    }
    return *shape.renderer;
}

// ---------------------------------------------------------------------------
// The path
// ---------------------------------------------------------------------------

const char* pathName() { return rendererName(); }

bool open(SDL_Window* window) {
    RendererState& s = state();
    // Bumping the generation makes every texture stamped with an earlier renderer get rebuilt on
    // its next use.
    s.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (s.renderer == nullptr) return false;
    ++s.generation;
    return true;
}

void close() {
    RendererState& s = state();
    s.vertices.clear();
    s.indices.clear();
    s.texture = nullptr;
    if (s.renderer != nullptr) SDL_DestroyRenderer(s.renderer);
    s.renderer = nullptr;
    // Bumping the generation here stops destroyTexture from destroying textures that went with the
    // destroyed renderer.
    ++s.generation;
}

void outputSize(int* width, int* height) {
    if (state().renderer == nullptr || SDL_GetRendererOutputSize(state().renderer, width, height) != 0) {
        *width = *height = 0;
    }
}

void begin(uint32_t color) {
    RendererState& s = state();
    // The batch is reset even when nothing will be shown, so state from an earlier frame never
    // leaks into this one.
    s.vertices.clear();
    s.indices.clear();
    s.texture = nullptr;
    if (s.renderer == nullptr || s.output == FrameOutput::Nothing) return;
    SDL_SetRenderDrawColor(s.renderer, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, 255);
    SDL_RenderClear(s.renderer);
}

void drawShape(Shape& shape, const Affine& m, double alpha) {
    const RendererShape& meshes = triangles(shape);
    const double scale = m.scale();
    for (size_t i = 0; i < shape.items.size(); ++i) {
        const ShapeItem& item = shape.items[i];
        const DrawMesh& mesh = meshes.meshes[i];
        const SDL_Color color = vertexColor(item.color, item.alpha * alpha);
        // Items that would be fully transparent add nothing to the batch.
        if (color.a == 0) continue;
        switch (item.kind) {
            case LIME_GFX_FILL:
                batchUse(nullptr, false, color.a == 255);
                drawMesh(mesh, m, color);
                break;
            case LIME_GFX_BITMAP_FILL: {
                if (item.picture == nullptr || item.picture->surface == nullptr || mesh.empty()) break;
                SDL_Texture* texture = pictureTexture(*item.picture);
                if (texture == nullptr) break;
                // White vertices leave the texture's colours unchanged and apply only the alpha.
                const SDL_Color white = vertexColor(0xFFFFFF, item.alpha * alpha);
                batchUse(texture, item.smooth, item.picture->opaque && white.a == 255);
                drawMesh(mesh, m, white);
                break;
            }
            case LIME_GFX_STROKE:
                batchUse(nullptr, false, color.a == 255);
                // Strokes thinner than a pixel on screen become hairlines. A thickness of 0.5 at
                // scale 1 draws a hairline, while at scale 4 the 2-pixel mesh is drawn. A stroke
                // whose mesh is empty, such as one of zero thickness, is also drawn as hairlines.
                if (item.thickness * scale >= 1.0 && !mesh.empty()) {
                    drawMesh(mesh, m, color);
                } else {
                    drawHairlines(item, shape.points, m, color);
                }
                break;
            default: break;
        }
    }
}

void drawPicture(Picture& picture, const Affine& m, double alpha, bool smooth) {
    SDL_Texture* texture = pictureTexture(picture);
    if (texture == nullptr) return;
    const SDL_Color white = vertexColor(0xFFFFFF, alpha);
    batchUse(texture, smooth, picture.opaque && white.a == 255);
    // The quad spans the picture's own pixels, 0..w by 0..h, mapped through the matrix into window
    // pixels.
    const double w = picture.surface->w, h = picture.surface->h;
    const SDL_FPoint corners[4] = {
        {m.x(0, 0), m.y(0, 0)}, {m.x(w, 0), m.y(w, 0)}, {m.x(w, h), m.y(w, h)}, {m.x(0, h), m.y(0, h)}};
    static const SDL_FPoint whole[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    batchQuad(corners, whole, white);
}

void drawText(TextBlock& block, const Affine& m, double alpha) {
    const double boxW = block.boxWidth, boxH = block.boxHeight;
    if (block.background && boxW > 0 && boxH > 0) {
        const SDL_Color color = vertexColor(block.backgroundColor, alpha);
        batchUse(nullptr, false, color.a == 255);
        const SDL_FPoint corners[4] = {{m.x(0, 0), m.y(0, 0)}, {m.x(boxW, 0), m.y(boxW, 0)},
                                       {m.x(boxW, boxH), m.y(boxW, boxH)}, {m.x(0, boxH), m.y(0, boxH)}};
        static const SDL_FPoint none[4] = {};
        batchQuad(corners, none, color);
    }
    if (block.surface == nullptr) return;
    SDL_Texture* texture = currentTexture(block.surface, block.texture, block.textureGeneration);
    if (texture == nullptr) return;
    // The text starts inside the gutter and is cut off at the box's edges.
    const double w = block.surface->w, h = block.surface->h;
    const double x0 = block.gutter, y0 = block.gutter;
    // The box clips the text's far edges, and u and v keep only the shown part of the texture.
    // With a gutter of 2, a surface 100 wide and a box 80 wide, x1 is 80 and u is 0.78.
    const double x1 = std::min(x0 + w, boxW), y1 = std::min(y0 + h, boxH);
    if (x1 <= x0 || y1 <= y0) return;
    const float u = static_cast<float>((x1 - x0) / w), v = static_cast<float>((y1 - y0) / h);
    // Text is always sampled smoothly and always blended.
    batchUse(texture, true);
    const SDL_FPoint corners[4] = {{m.x(x0, y0), m.y(x0, y0)}, {m.x(x1, y0), m.y(x1, y0)},
                                   {m.x(x1, y1), m.y(x1, y1)}, {m.x(x0, y1), m.y(x0, y1)}};
    const SDL_FPoint texCoords[4] = {{0, 0}, {u, 0}, {u, v}, {0, v}};
    batchQuad(corners, texCoords, vertexColor(0xFFFFFF, alpha));
}

void end() {
    RendererState& s = state();
    flush();
    // The last batch is flushed even when nothing is shown, which clears it. The capture is read
    // before SDL_RenderPresent, which leaves the back buffer's contents undefined.
    if (s.renderer == nullptr || s.output != FrameOutput::Show) return;
    FrameCapture& capture = frameCapture();
    if (capture.on) {
        SDL_GetRendererOutputSize(s.renderer, &capture.width, &capture.height);
        // The buffer holds one 32-bit ARGB value per pixel, which matches the pitch of width * 4
        // bytes. A failed read leaves the capture zero-sized.
        capture.pixels.assign(static_cast<size_t>(capture.width) * capture.height, 0);
        if (SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, capture.pixels.data(),
                                 capture.width * 4) != 0) {
            capture.width = capture.height = 0;
        }
    }
    SDL_RenderPresent(s.renderer);
}

void destroyTexture(SDL_Texture*& texture, int& generation) {
    // A texture of a renderer that has closed went with it.
    if (texture != nullptr && generation == state().generation) SDL_DestroyTexture(texture);
    texture = nullptr;
    // A generation of -1 matches no renderer's, since the count starts at 0 and only grows, so the
    // next use makes a fresh texture.
    generation = -1;
}

}  // namespace

const DrawingPath& rendererPath() {
    // Aggregate initialisation fills DrawingPath's members in declaration order, so this list must
    // follow that order.
    static const DrawingPath path = {pathName, open,     close,    outputSize, begin,
                                     drawShape, drawPicture, drawText, end};
    return path;
}

SDL_Renderer* renderer() { return state().renderer; }

const char* rendererName() {
    SDL_RendererInfo info;
    // The name comes from SDL's renderer info; an empty string is returned when there is no
    // renderer or the query fails.
    if (state().renderer == nullptr || SDL_GetRendererInfo(state().renderer, &info) != 0) return "";
    return info.name;
}

void setFrameOutput(FrameOutput output) { state().output = output; }

void forgetRendererShape(Shape& shape) {
    // The meshes are rebuilt by triangles at the shape's next draw.
    delete shape.renderer;
    shape.renderer = nullptr;
}

void forgetRendererPicture(Picture& picture) { destroyTexture(picture.texture, picture.textureGeneration); }

void forgetRendererText(TextBlock& text) { destroyTexture(text.texture, text.textureGeneration); }

}  // namespace lime
