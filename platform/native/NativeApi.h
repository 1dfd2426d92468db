// NativeApi.h — the one boundary between the display-list platform and its
// native back end (lime.ndll).
//
// Every entry below is a plain C function that the back end exports under
// exactly this name. The platform binds them by name when the program starts
// (NativeLoader) and calls them only through the table `NativeApi`; nothing
// else crosses the boundary. The back end never sees a display object: it
// receives flattened geometry, picture and text handles, and matrices.
//
// Conventions:
// - Handles are opaque `void*` owned by the back end; the platform releases
//   every handle it was given with the matching *_release entry.
// - Matrices are six doubles {a, b, c, d, tx, ty}: a point (x, y) maps to
//   (a*x + c*y + tx, b*x + d*y + ty), in window pixels.
// - Colours are 0xRRGGBB; opacity is a separate double, already clamped to
//   0..1 by the platform when it reaches a render entry.
// - Texts are UTF-8, zero-terminated.
#pragma once

#include <cstdint>

extern "C" {

// ---------------------------------------------------------------------------
// Events from the back end's loop to the platform
// ---------------------------------------------------------------------------

enum LimeEventType {
    LIME_EVENT_READY = 0,   // window and renderer exist; width/height = client size
    LIME_EVENT_POLL,        // the loop woke up: timers, sounds and frames are due-checked
    LIME_EVENT_KEY_DOWN,    // keyCode = back-end key value, modifiers = LIME_MOD_* bits
    LIME_EVENT_KEY_UP,
    LIME_EVENT_MOUSE_DOWN,  // x, y = window pixels, button = LIME_BUTTON_*
    LIME_EVENT_MOUSE_UP,
    LIME_EVENT_RESIZE,      // width/height = new client size
    LIME_EVENT_QUIT,        // window closed or the system asked to quit
};

enum LimeModifier {
    LIME_MOD_SHIFT = 1,
    LIME_MOD_CTRL = 2,
    LIME_MOD_ALT = 4,
};

enum LimeButton {
    LIME_BUTTON_PRIMARY = 0,
    LIME_BUTTON_MIDDLE = 1,
    LIME_BUTTON_SECONDARY = 2,
};

struct LimeEvent {
    int type;        // LimeEventType
    int keyCode;     // key events: Esc 27, Enter 13, Space 32, Left 37, Up 38,
                     // Right 39, Down 40, letters and digits as their ASCII codes
                     // (lower case as 97..122), other keys any value above 255
    int modifiers;   // key events: LimeModifier bits
    int button;      // mouse events: LimeButton
    double x, y;     // mouse events: position in window pixels
    int width;       // READY and RESIZE: client size in pixels
    int height;
};

// The platform's event handler. Returns how many milliseconds the loop may
// wait for the next event before it must send LIME_EVENT_POLL again
// (0 = poll again at once). The loop sleeps in between; it never spins.
typedef double (*LimeEventHandler)(void* userData, const LimeEvent* event);

// ---------------------------------------------------------------------------
// Flattened vector geometry, built by the platform from a Graphics recording
// ---------------------------------------------------------------------------

enum LimeGfxItemKind {
    LIME_GFX_FILL = 0,         // contours filled with the nonzero winding rule
    LIME_GFX_STROKE = 1,       // contours stroked as lines `thickness` wide
    LIME_GFX_BITMAP_FILL = 2,  // contours filled with a picture
};

struct LimeGfxContour {
    int firstPoint;   // index of its first point in LimeGfxData::points (pairs)
    int pointCount;
    int closed;       // strokes: 1 joins the last point back to the first
};

struct LimeGfxItem {
    int kind;                // LimeGfxItemKind
    uint32_t color;          // fill or stroke colour
    double alpha;            // fill or stroke opacity, 0..1
    double thickness;        // strokes: line width in local units (0 = hairline)
    void* bitmap;            // bitmap fills: a picture handle
    double bitmapMatrix[6];  // bitmap fills: local units to picture pixels
    int repeat;              // bitmap fills: tile the picture
    int smooth;              // bitmap fills: bilinear sampling
    int firstContour;        // index into LimeGfxData::contours
    int contourCount;
};

struct LimeGfxData {
    const LimeGfxItem* items;
    int itemCount;
    const LimeGfxContour* contours;
    int contourCount;
    const double* points;    // x0, y0, x1, y1, ... in local units
    int pointCount;          // number of points (half the number of doubles)
};

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

struct LimeTextRun {
    const char* text;  // UTF-8
    int bold;
    uint32_t color;
};

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

enum LimeFileRead {
    LIME_FILE_UNREADABLE = 0,  // missing, not a regular file, or a read failed
    LIME_FILE_READ = 1,        // the whole file is in the buffer
    LIME_FILE_TOO_LONG = 2,    // it holds more than the limit; no buffer
};

// ---------------------------------------------------------------------------
// The entries, in the order of the table
// ---------------------------------------------------------------------------

#define LIME_NATIVE_ENTRIES(X)                                                                      \
    /* version of the back end; the platform's first call, proving the library is there */          \
    X(int, lime_version, (void))                                                                    \
    /* package settings: company, file, package identifier, version */                              \
    X(void, lime_set_package, (const char* company, const char* file, const char* packageId,        \
                               const char* version))                                                \
    /* opens the window, sends READY, runs the loop until lime_close; flags = Lib window flags */    \
    X(void, lime_create_main_frame, (LimeEventHandler handler, void* userData, int width,           \
                                     int height, int flags, const char* title))                     \
    /* ends the loop after the current event; lime_create_main_frame then returns */                \
    X(void, lime_close, (void))                                                                     \
    /* why the last lime_create_main_frame returned without sending READY (no display, no */       \
    /* renderer); null when it did not fail */                                                      \
    X(const char*, lime_error, (void))                                                              \
    /* milliseconds from a fixed start, monotonic */                                                \
    X(double, lime_time_ms, (void))                                                                 \
    /* switches between normal and full-screen display */                                           \
    X(void, lime_stage_set_fullscreen, (int fullscreen))                                            \
    X(int, lime_stage_get_fullscreen, (void))                                                       \
    /* starts a frame: clears the window to the stage colour */                                     \
    X(void, lime_render_begin, (uint32_t color))                                                    \
    /* draws a vector shape with its own matrix and opacity */                                      \
    X(void, lime_render_graphics, (void* graphics, const double* matrix, double alpha))             \
    /* draws a picture's pixels (0,0)-(w,h); smoothing 0 = nearest-neighbour */                     \
    X(void, lime_render_bitmap, (void* bitmap, const double* matrix, double alpha, int smoothing))  \
    /* draws a text field laid out by lime_text_set */                                              \
    X(void, lime_render_text, (void* text, const double* matrix, double alpha))                     \
    /* ends the frame and shows it */                                                               \
    X(void, lime_render_end, (void))                                                                \
    /* a new, empty vector shape */                                                                 \
    X(void*, lime_gfx_create, (void))                                                               \
    /* replaces a shape's geometry; the back end tessellates it once and caches the result */       \
    X(void, lime_gfx_set, (void* graphics, const LimeGfxData* data))                                \
    X(void, lime_gfx_release, (void* graphics))                                                     \
    /* a PNG or JPEG file, sized from its header and decoded when first drawn; null when it */      \
    /* cannot be read, is neither or is cut short (one whose pixels then fail draws nothing) */      \
    X(void*, lime_bitmap_load, (const char* path))                                                  \
    X(void, lime_bitmap_size, (void* bitmap, int* width, int* height))                              \
    X(void, lime_bitmap_release, (void* bitmap))                                                    \
    /* measures runs of text at a point size in the bold/regular sans face, without gutters */      \
    X(void, lime_text_measure, (const LimeTextRun* runs, int runCount, double size,                 \
                                double* width, double* height))                                     \
    /* a new, empty text block */                                                                   \
    X(void*, lime_text_create, (void))                                                              \
    /* lays out a text block: runs at a point size, inside a box of boxWidth x boxHeight with */    \
    /* the given gutter; background drawn in backgroundColor when background is non-zero */         \
    X(void, lime_text_set, (void* text, const LimeTextRun* runs, int runCount, double size,         \
                            double boxWidth, double boxHeight, double gutter, int background,       \
                            uint32_t backgroundColor))                                              \
    X(void, lime_text_release, (void* text))                                                        \
    /* reads a whole file of at most maxLength bytes: one whose size says more is refused */        \
    /* before any read, and no more than one byte past the limit is read however the file */        \
    /* grows meanwhile: a LimeFileRead; with LIME_FILE_READ also a buffer to free */                \
    /* with lime_free */                                                                            \
    X(int, lime_file_read, (const char* path, int maxLength, unsigned char** data, int* length))    \
    X(void, lime_free, (void* data))                                                                \
    /* loads a WAV sound (music = long tune); null when it cannot be loaded */                      \
    X(void*, lime_sound_load, (const char* path, int music))                                        \
    X(void, lime_sound_release, (void* sound))                                                      \
    /* plays once plus `loops` repeats from startMs at volume 0..1; null when nothing plays */      \
    /* (without a sound device a sound plays in silence: its channel ends when the sound would) */  \
    X(void*, lime_sound_play, (void* sound, double startMs, int loops, double volume, double pan))  \
    /* 1 once the channel has played to its end or was stopped */                                   \
    X(int, lime_channel_is_complete, (void* channel))                                               \
    /* stops a channel; harmless on a stopped one */                                                \
    X(void, lime_channel_stop, (void* channel))                                                     \
    X(void, lime_channel_release, (void* channel))

#define LIME_DECLARE_ENTRY(ret, name, args) typedef ret(*name##_fn) args;
LIME_NATIVE_ENTRIES(LIME_DECLARE_ENTRY)
#undef LIME_DECLARE_ENTRY

}  // extern "C"

namespace platform {

// The bound table. An entry that could not be bound stays null; calling it
// through `native()` raises Error("Null Function Pointer").
struct NativeApi {
#define LIME_TABLE_FIELD(ret, name, args) name##_fn name = nullptr;
    LIME_NATIVE_ENTRIES(LIME_TABLE_FIELD)
#undef LIME_TABLE_FIELD
};

}  // namespace platform
