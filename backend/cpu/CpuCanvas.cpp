// CpuCanvas.cpp — the CPU path: Cairo draws each frame straight into the
// pixels X shows the window from (images shared with the X server, see
// ShmFrames; elsewhere SDL's window surface), antialiased. Fills are filled
// from their contours by the nonzero rule, strokes stroked with round joins
// and caps, pictures and texts painted through their matrices. It is the
// path for displays without graphics hardware, where OpenGL would be
// emulated on the CPU at several times the cost of the whole frame here.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "backend/Backend.h"
#include "backend/cpu/Cpu.h"
#include "backend/cpu/ScaledCopies.h"
#include "backend/cpu/ShmFrames.h"
#include "platform/native/NativeApi.h"

namespace lime {

// ---------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------

// A shape's items as Cairo paths in local units, in the order of Shape::items.
struct CpuShape {
    std::vector<std::vector<cairo_path_data_t>> paths;
};

namespace {

// Cairo over one set of frame pixels.
struct Canvas {
    void* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
};

struct CpuState {
    SDL_Window* window = nullptr;
    bool shared = false;  // frames go through ShmFrames, else SDL's window surface
    // Drawn into instead when the window surface's pixels are not 32-bit xRGB.
    SDL_Surface* staging = nullptr;
    Canvas canvases[3];   // one per frame image
    int lastCanvas = 0;
    FramePixels frame;    // the frame being drawn
    cairo_t* cr = nullptr;
    // The frame's clear, put off until the first draw: a picture that covers
    // the whole frame makes it needless.
    bool clearPending = false;
    uint32_t clearColor = 0;
};

// ---------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------

CpuState& state() {
    static CpuState* s = new CpuState();
    return *s;
}

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

// Cairo refuses a matrix it cannot invert, and stays refused: such a draw
// would show nothing anyway.
bool usable(const cairo_matrix_t& m) {
    const double det = m.xx * m.yy - m.yx * m.xy;
    return std::isfinite(det) && std::abs(det) > 1e-200;
}

cairo_matrix_t toCairo(const Affine& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

cairo_matrix_t toCairo(const double* m) { return {m[0], m[1], m[2], m[3], m[4], m[5]}; }

void setColor(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          alpha);
}

std::vector<cairo_path_data_t> buildPath(const ShapeItem& item, const std::vector<double>& points) {
    std::vector<cairo_path_data_t> data;
    auto header = [&data](cairo_path_data_type_t type, int length) {
        cairo_path_data_t h;
        h.header.type = type;
        h.header.length = length;
        data.push_back(h);
    };
    auto point = [&data](double x, double y) {
        cairo_path_data_t p;
        p.point.x = x;
        p.point.y = y;
        data.push_back(p);
    };
    for (const ShapeContour& contour : item.contours) {
        const double* p = points.data() + 2 * static_cast<size_t>(contour.first);
        // A contour with a point that is not a number is left out whole.
        if (!std::all_of(p, p + 2 * contour.count, [](double v) { return std::isfinite(v); })) continue;
        for (int i = 0; i < contour.count; ++i) {
            header(i == 0 ? CAIRO_PATH_MOVE_TO : CAIRO_PATH_LINE_TO, 2);
            point(p[2 * i], p[2 * i + 1]);
        }
        if (contour.closed) header(CAIRO_PATH_CLOSE_PATH, 1);
    }
    return data;
}

CpuShape& paths(Shape& shape) {
    if (shape.cpu == nullptr) {
        shape.cpu = new CpuShape();
        for (const ShapeItem& item : shape.items) shape.cpu->paths.push_back(buildPath(item, shape.points));
    }
    return *shape.cpu;
}

void appendPath(cairo_t* cr, std::vector<cairo_path_data_t>& data) {
    cairo_path_t path = {CAIRO_STATUS_SUCCESS, data.data(), static_cast<int>(data.size())};
    cairo_new_path(cr);
    cairo_append_path(cr, &path);
}

uint32_t premultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | scale((p >> 16) & 0xFF) << 16 | scale((p >> 8) & 0xFF) << 8 | scale(p & 0xFF);
}

// Premultiplied pixels of an ARGB8888 surface, as Cairo draws from them.
cairo_surface_t* premultiplied(SDL_Surface* surface) {
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, surface->w, surface->h);
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) return out;
    unsigned char* to = cairo_image_surface_get_data(out);
    const int toPitch = cairo_image_surface_get_stride(out);
    for (int y = 0; y < surface->h; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(surface->pixels) +
                                                           static_cast<size_t>(y) * surface->pitch);
        auto* row = reinterpret_cast<uint32_t*>(to + static_cast<size_t>(y) * toPitch);
        for (int x = 0; x < surface->w; ++x) row[x] = premultiply(in[x]);
    }
    cairo_surface_mark_dirty(out);
    return out;
}

// Scales a picture's colours by their opacity where they lie.
void premultiplyInPlace(Picture& picture) {
    SDL_Surface* surface = picture.surface;
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(surface->pixels) +
                                                static_cast<size_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) row[x] = premultiply(row[x]);
    }
    picture.premultiplied = true;
}

// A pattern over an ARGB8888 surface, made once: opaque or premultiplied
// pixels are used where they lie, others are copied premultiplied.
cairo_pattern_t* patternOf(SDL_Surface* surface, bool opaque, bool premultipliedAlready, cairo_pattern_t*& cached) {
    if (cached != nullptr) return cached;
    auto* pixels = static_cast<unsigned char*>(surface->pixels);
    cairo_surface_t* image =
        opaque ? cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, surface->w, surface->h, surface->pitch)
        : premultipliedAlready
            ? cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, surface->w, surface->h, surface->pitch)
            : premultiplied(surface);
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) cached = cairo_pattern_create_for_surface(image);
    cairo_surface_destroy(image);
    if (cached != nullptr && cairo_pattern_status(cached) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(cached);
        cached = nullptr;
    }
    return cached;
}

cairo_pattern_t* picturePattern(Picture& picture) {
    if (picture.cairo == nullptr && !picture.opaque && !picture.premultiplied) premultiplyInPlace(picture);
    return patternOf(picture.surface, picture.opaque, picture.premultiplied, picture.cairo);
}

}  // namespace

void dropPattern(cairo_pattern_t*& pattern) {
    if (pattern == nullptr) return;
    // The pixels may go with their owner: nothing may read them after this.
    cairo_surface_t* image = nullptr;
    if (cairo_pattern_get_surface(pattern, &image) == CAIRO_STATUS_SUCCESS) cairo_surface_finish(image);
    cairo_pattern_destroy(pattern);
    pattern = nullptr;
}

namespace {

// Fills the current path with the source at `alpha`.
void fillWithAlpha(cairo_t* cr, double alpha) {
    if (alpha >= 1.0) {
        cairo_fill(cr);
        return;
    }
    cairo_save(cr);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// Paints (0, 0)-(w, h) of a pattern in user space at `alpha`, its edge
// pixels carried to the rectangle's antialiased edges.
void paintRectangle(cairo_t* cr, cairo_pattern_t* pattern, const cairo_matrix_t& toPattern, double x, double y,
                    double w, double h, double alpha, bool smooth) {
    cairo_pattern_set_matrix(pattern, &toPattern);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, pattern);
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, w, h);
    fillWithAlpha(cr, alpha);
}

void releaseCanvas(Canvas& canvas) {
    if (canvas.cr != nullptr) cairo_destroy(canvas.cr);
    if (canvas.surface != nullptr) {
        cairo_surface_finish(canvas.surface);
        cairo_surface_destroy(canvas.surface);
    }
    canvas = Canvas();
}

void releaseCanvases() {
    CpuState& s = state();
    for (Canvas& canvas : s.canvases) releaseCanvas(canvas);
    SDL_FreeSurface(s.staging);
    s.staging = nullptr;
    s.cr = nullptr;
}

// Cairo over these pixels, made once per image.
cairo_t* canvasFor(const FramePixels& frame) {
    CpuState& s = state();
    constexpr int count = sizeof s.canvases / sizeof s.canvases[0];
    for (int i = 0; i < count; ++i) {
        Canvas& c = s.canvases[i];
        if (c.cr != nullptr && c.pixels == frame.pixels && c.width == frame.width && c.height == frame.height &&
            c.pitch == frame.pitch && cairo_status(c.cr) == CAIRO_STATUS_SUCCESS) {
            s.lastCanvas = i;
            return c.cr;
        }
    }
    s.lastCanvas = (s.lastCanvas + 1) % count;
    Canvas& c = s.canvases[s.lastCanvas];
    releaseCanvas(c);
    c.pixels = frame.pixels;
    c.width = frame.width;
    c.height = frame.height;
    c.pitch = frame.pitch;
    c.surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(c.pixels), CAIRO_FORMAT_RGB24,
                                                    c.width, c.height, c.pitch);
    c.cr = cairo_create(c.surface);
    cairo_set_fill_rule(c.cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_line_join(c.cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
    return cairo_status(c.cr) == CAIRO_STATUS_SUCCESS ? c.cr : nullptr;
}

// The pixels of the next frame: a shared image, or SDL's window surface
// (or a stand-in when that is not 32-bit xRGB).
bool nextFrame(FramePixels* frame) {
    CpuState& s = state();
    if (s.shared) {
        int width = 0, height = 0;
        SDL_GetWindowSizeInPixels(s.window, &width, &height);
        return nextShmFrame(width, height, frame);
    }
    SDL_Surface* surface = SDL_GetWindowSurface(s.window);
    if (surface == nullptr) return false;
    const Uint32 format = surface->format->format;
    SDL_Surface* target = surface;
    if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) {
        if (s.staging == nullptr || s.staging->w != surface->w || s.staging->h != surface->h) {
            SDL_FreeSurface(s.staging);
            s.staging = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
            if (s.staging == nullptr) return false;
        }
        target = s.staging;
    }
    frame->pixels = static_cast<uint32_t*>(target->pixels);
    frame->width = target->w;
    frame->height = target->h;
    frame->pitch = target->pitch;
    return true;
}

// Clears the frame now, unless the draw about to come covers all of it.
void clearUnless(bool covered) {
    CpuState& s = state();
    if (!s.clearPending) return;
    s.clearPending = false;
    if (covered) return;
    cairo_identity_matrix(s.cr);
    cairo_set_operator(s.cr, CAIRO_OPERATOR_SOURCE);
    setColor(s.cr, s.clearColor, 1.0);
    cairo_paint(s.cr);
    cairo_set_operator(s.cr, CAIRO_OPERATOR_OVER);
}

// The frame as drawn, for the tests.
void capture(const FramePixels& drawn) {
    FrameCapture& out = frameCapture();
    out.width = drawn.width;
    out.height = drawn.height;
    out.pixels.resize(static_cast<size_t>(drawn.width) * drawn.height);
    for (int y = 0; y < drawn.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(drawn.pixels) +
                                                            static_cast<size_t>(y) * drawn.pitch);
        for (int x = 0; x < drawn.width; ++x) out.pixels[static_cast<size_t>(y) * drawn.width + x] = row[x] | 0xFF000000u;
    }
}

// ---------------------------------------------------------------------------
// The path
// ---------------------------------------------------------------------------

const char* pathName() { return "cpu"; }

bool open(SDL_Window* window) {
    CpuState& s = state();
    s.window = window;
    s.shared = openShmFrames(window);
    if (s.shared) return true;
    // SDL would otherwise hand the window's pixels to an OpenGL texture,
    // loading the very driver this path is here to avoid.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window) != nullptr) return true;
    s.window = nullptr;
    return false;
}

void close() {
    CpuState& s = state();
    dropScaledCopies();
    releaseCanvases();
    if (s.shared) closeShmFrames();
    s = CpuState();
}

void outputSize(int* width, int* height) {
    if (state().window == nullptr) {
        *width = *height = 0;
        return;
    }
    SDL_GetWindowSizeInPixels(state().window, width, height);
}

void begin(uint32_t color) {
    CpuState& s = state();
    beginScaledFrame();
    s.cr = nullptr;
    if (!nextFrame(&s.frame)) return;
    s.cr = canvasFor(s.frame);
    s.clearPending = true;
    s.clearColor = color;
}

void drawShape(Shape& shape, const Affine& m, double alpha) {
    cairo_t* cr = state().cr;
    const cairo_matrix_t world = toCairo(m);
    if (cr == nullptr || !usable(world)) return;
    clearUnless(false);
    CpuShape& cached = paths(shape);
    cairo_set_matrix(cr, &world);
    const double scale = m.scale();
    for (size_t i = 0; i < shape.items.size(); ++i) {
        const ShapeItem& item = shape.items[i];
        std::vector<cairo_path_data_t>& path = cached.paths[i];
        const double a = item.alpha * alpha;
        if (path.empty() || !(a > 0)) continue;
        switch (item.kind) {
            case LIME_GFX_FILL:
                appendPath(cr, path);
                setColor(cr, item.color, a);
                cairo_fill(cr);
                break;
            case LIME_GFX_STROKE:
                appendPath(cr, path);
                setColor(cr, item.color, a);
                // Lines thinner than a pixel on screen are drawn one pixel wide.
                cairo_set_line_width(cr, item.thickness * scale >= 1.0 ? item.thickness : 1.0 / scale);
                cairo_stroke(cr);
                break;
            case LIME_GFX_BITMAP_FILL: {
                Picture* picture = item.picture;
                const cairo_matrix_t toPicture = toCairo(item.bitmapMatrix);
                if (picture == nullptr || picture->surface == nullptr || !usable(toPicture)) break;
                cairo_pattern_t* pattern = picturePattern(*picture);
                if (pattern == nullptr) break;
                cairo_pattern_set_matrix(pattern, &toPicture);
                cairo_pattern_set_extend(pattern, item.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
                cairo_pattern_set_filter(pattern, item.smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
                cairo_set_source(cr, pattern);
                appendPath(cr, path);
                fillWithAlpha(cr, a);
                break;
            }
            default: break;
        }
    }
}

void drawPicture(Picture& picture, const Affine& m, double alpha, bool smooth) {
    cairo_t* cr = state().cr;
    const cairo_matrix_t world = toCairo(m);
    if (cr == nullptr || !usable(world)) return;
    cairo_pattern_t* pattern = picturePattern(picture);
    if (pattern == nullptr) return;
    // An opaque picture over the whole frame (the game's background) leaves
    // nothing of the clear to see.
    const FramePixels& frame = state().frame;
    const double w = picture.surface->w, h = picture.surface->h;
    clearUnless(picture.opaque && alpha >= 1.0 && m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0 && m.tx <= 0 &&
                m.ty <= 0 && m.tx + m.a * w >= frame.width && m.ty + m.d * h >= frame.height);
    // A picture stretched the same way frame after frame is drawn from its
    // copy at that size: copied into place, not scaled again.
    ScaledDraw scaled;
    if (scaledDraw(picture, pattern, m, smooth, frame.width, frame.height, &scaled)) {
        cairo_identity_matrix(cr);
        cairo_matrix_t toCopy;
        cairo_matrix_init_translate(&toCopy, -scaled.x, -scaled.y);
        paintRectangle(cr, scaled.pattern, toCopy, m.tx, m.ty, scaled.width, scaled.height, alpha, false);
        return;
    }
    cairo_set_matrix(cr, &world);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    paintRectangle(cr, pattern, identity, 0, 0, picture.surface->w, picture.surface->h, alpha, smooth);
}

void drawText(TextBlock& block, const Affine& m, double alpha) {
    cairo_t* cr = state().cr;
    const cairo_matrix_t world = toCairo(m);
    if (cr == nullptr || !usable(world)) return;
    clearUnless(false);
    cairo_set_matrix(cr, &world);
    const double boxW = block.boxWidth, boxH = block.boxHeight;
    if (block.background && boxW > 0 && boxH > 0) {
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, boxW, boxH);
        setColor(cr, block.backgroundColor, alpha);
        cairo_fill(cr);
    }
    if (block.surface == nullptr) return;
    // The text starts inside the gutter and is cut off at the box's edges.
    const double w = block.surface->w, h = block.surface->h;
    const double x0 = block.gutter, y0 = block.gutter;
    const double x1 = std::min(x0 + w, boxW), y1 = std::min(y0 + h, boxH);
    if (x1 <= x0 || y1 <= y0) return;
    cairo_pattern_t* pattern = patternOf(block.surface, false, false, block.cairo);
    if (pattern == nullptr) return;
    cairo_matrix_t toText;
    cairo_matrix_init_translate(&toText, -x0, -y0);
    paintRectangle(cr, pattern, toText, x0, y0, x1 - x0, y1 - y0, alpha, true);
}

void end() {
    CpuState& s = state();
    endScaledFrame();
    if (s.cr == nullptr) return;
    clearUnless(false);
    cairo_surface_flush(cairo_get_target(s.cr));
    if (frameCapture().on) capture(s.frame);
    s.cr = nullptr;
    if (s.shared) {
        showShmFrame();
        return;
    }
    if (s.staging != nullptr) SDL_BlitSurface(s.staging, nullptr, SDL_GetWindowSurface(s.window), nullptr);
    SDL_UpdateWindowSurface(s.window);
}

}  // namespace

const DrawingPath& cpuPath() {
    static const DrawingPath path = {pathName, open,     close,    outputSize, begin,
                                     drawShape, drawPicture, drawText, end};
    return path;
}

void prepareCpuPicture(Picture& picture) {
    if (picture.surface != nullptr) picturePattern(picture);
}

void forgetCpuShape(Shape& shape) {
    delete shape.cpu;
    shape.cpu = nullptr;
}

void forgetCpuPicture(Picture& picture) {
    forgetScaledCopy(picture);
    dropPattern(picture.cairo);
}

void forgetCpuText(TextBlock& text) { dropPattern(text.cairo); }

}  // namespace lime
