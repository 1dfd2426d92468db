// Backend.h — what the files of lime.ndll share among themselves: pictures,
// text blocks and vector shapes as the other files see them, and the two
// drawing paths a window can have. Nothing here crosses into the platform;
// the platform only sees the C entries of NativeApi.h.
//
// The folders: Drawing.cpp takes the platform's drawing entries and hands
// each frame to one of two paths, opengl/ (SDL's accelerated renderer) or
// cpu/ (Cairo into images shared with the X server), chosen once when the
// window opens; media/ loads and keeps pictures, sounds and text; system/
// holds the window, the loop and what they need of the system. What each
// folder offers the others is in its own header: opengl/OpenGL.h,
// cpu/Cpu.h, media/Media.h, system/System.h.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backend/media/Deferred.h"

// The entries are the library's only exports.
#define LIME_EXPORT extern "C" __attribute__((visibility("default")))

typedef struct _cairo_pattern cairo_pattern_t;

namespace lime {

struct ScaledCopy;  // ScaledCopies.cpp

// ---------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------

// A picture. Its size comes from the file's header; the pixels, decoded
// later (Deferred.h), stay in memory (ARGB8888), and each drawing path makes
// what it draws from them on first use. The CPU path premultiplies them
// where they lie: a picture with transparency shown there is not kept twice.
struct Picture : Decodable {
    std::string path;
    int width = 0;
    int height = 0;
    SDL_Surface* surface = nullptr;    // none until decoded, or when decoding failed
    bool opaque = false;               // no pixel lets the background through
    bool premultiplied = false;        // the colours are scaled by the opacity
    SDL_Texture* texture = nullptr;    // renderer path
    int textureGeneration = -1;        // renderer generation the texture belongs to
    cairo_pattern_t* cairo = nullptr;  // CPU path
    ScaledCopy* scaled = nullptr;      // CPU path: at the size it is shown at (ScaledCopies.h)
};

// A laid-out text field (Text.cpp).
struct TextBlock {
    SDL_Surface* surface = nullptr;    // the text alone, ARGB8888; null when there is none
    double boxWidth = 0;
    double boxHeight = 0;
    double gutter = 0;
    bool background = false;
    uint32_t backgroundColor = 0;
    SDL_Texture* texture = nullptr;    // renderer path
    int textureGeneration = -1;
    cairo_pattern_t* cairo = nullptr;  // CPU path
};

// A run of a shape's points: `count` points from `first`.
struct ShapeContour {
    int first = 0;
    int count = 0;
    bool closed = true;  // strokes: joins the last point back to the first
};

// One drawing item of a shape, as the platform described it.
struct ShapeItem {
    int kind = 0;  // LimeGfxItemKind
    uint32_t color = 0;
    double alpha = 1.0;
    double thickness = 0.0;      // strokes
    Picture* picture = nullptr;  // bitmap fills
    double bitmapMatrix[6] = {1, 0, 0, 1, 0, 0};
    bool repeat = false;
    bool smooth = false;
    std::vector<ShapeContour> contours;
};

struct RendererShape;  // Renderer.cpp: triangles
struct CpuShape;       // CpuCanvas.cpp: Cairo paths

// A vector shape: its items over one list of points in local units. What a
// drawing path makes of it is made at its first draw there and kept until
// the shape changes.
struct Shape {
    std::vector<ShapeItem> items;
    std::vector<double> points;  // x0, y0, x1, y1, ...
    RendererShape* renderer = nullptr;
    CpuShape* cpu = nullptr;
};

// A 2-D affine matrix {a, b, c, d, tx, ty}.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine from(const double* m) { return {m[0], m[1], m[2], m[3], m[4], m[5]}; }
    float x(double px, double py) const { return static_cast<float>(a * px + c * py + tx); }
    float y(double px, double py) const { return static_cast<float>(b * px + d * py + ty); }
    // How much the matrix scales lengths, on average.
    double scale() const;
};

// One way of drawing the window's frames. The window picks one when it
// opens and keeps it until it closes.
struct DrawingPath {
    const char* (*name)();
    // Takes over the window; false when this path cannot draw it.
    bool (*open)(SDL_Window* window);
    void (*close)();
    // The size of the frame in pixels.
    void (*outputSize)(int* width, int* height);
    // A frame: cleared to the colour, drawn bottom to top, shown by `end`.
    void (*begin)(uint32_t color);
    void (*shape)(Shape& shape, const Affine& m, double alpha);
    void (*picture)(Picture& picture, const Affine& m, double alpha, bool smooth);
    void (*text)(TextBlock& text, const Affine& m, double alpha);
    void (*end)();
};

// The frame read back for the tests, just before it is shown.
struct FrameCapture {
    bool on = false;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top down
    int width = 0;
    int height = 0;
};

// ---------------------------------------------------------------------------
// Functions (Drawing.cpp)
// ---------------------------------------------------------------------------

// The open window's path, null while no window is open.
const DrawingPath* drawingPath();
void setDrawingPath(const DrawingPath* path);
// A window is open and its first frame is not out yet.
bool firstFramePending();
FrameCapture& frameCapture();

// What every path made of a picture or a text, dropped when it changes or
// goes (each path's own: OpenGL.h, Cpu.h).
void forgetPicture(Picture& picture);
void forgetText(TextBlock& text);

}  // namespace lime
