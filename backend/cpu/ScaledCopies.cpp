// ScaledCopies.cpp — pictures resampled once at the size they are shown at,
// for the CPU path (see ScaledCopies.h). A copy holds the picture sampled at
// the centre of every frame pixel it covers, as the draw from the picture
// itself samples it, so drawing the copy at whole pixels shows the same.
#include "backend/cpu/ScaledCopies.h"

#include <cairo.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <system_error>
#include <vector>

#include "backend/LimeTesting.h"
#include "backend/cpu/Cpu.h"

namespace lime {

// ---------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------

// The size a picture is asked to be shown at, in frame pixels.
struct ScaledSize {
    double width = 0;
    double height = 0;
    bool smooth = false;
};

// Memory of our own for a copy's pixels.
struct CopyPixels {
    void* data = nullptr;
    size_t bytes = 0;
};

struct ScaledCopy {
    cairo_pattern_t* pattern = nullptr;  // over `pixels`; none until made
    ScaledSize made;                     // what the pattern is for
    CopyPixels pixels;
    // Memory being mapped for the next copy, on a thread of its own: fresh
    // pages cost milliseconds a megabyte on a virtual machine, and a copy
    // of the screen's size would hold up a frame by tens of them.
    std::future<CopyPixels> mapping;
    size_t unmappable = 0;  // a size the system refused
    uint64_t drawn = 0;     // the frame the copy was last drawn in
    // The size first asked for in the last frame that the copy did not
    // fit. Memory is mapped, and the copy made, once the same size is asked
    // for two frames running: a picture that changes size every frame is
    // not copied every frame.
    ScaledSize asked;
    uint64_t askedIn = 0;
    bool held = false;  // in the list of pictures that may hold memory
};

namespace {

struct ScaledState {
    uint64_t frame = 1;             // frames begun, counting from 1
    std::vector<Picture*> holders;  // pictures that may have a copy or memory for one
    int made = 0;                   // copies made, for the tests
};

// ---------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------

ScaledState& state() {
    static ScaledState* s = new ScaledState();
    return *s;
}

// Sizes and positions this close draw alike: Cairo places edges in 1/256
// of a pixel and samples in 1/65536, so float noise in a matrix that has
// not really changed does not make a copy anew.
constexpr double kSame = 1.0 / 1024;

// A picture neither drawn nor asked for in this many frames (a second)
// loses its copy: only the pictures in use keep one.
constexpr uint64_t kKeptUnused = 60;

// No copy has more pixels than this many frames: at 1920 x 1080 that is
// 16 MB. A picture blown up past it is drawn from itself, as before.
constexpr double kMostFrames = 2;

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

bool same(const ScaledSize& a, const ScaledSize& b) {
    return a.smooth == b.smooth && std::abs(a.width - b.width) <= kSame && std::abs(a.height - b.height) <= kSame;
}

bool whole(double v) { return std::abs(v - std::round(v)) <= kSame; }

// The pixels a copy takes along a side of this size.
double extent(double size) { return std::max(1.0, std::ceil(size - kSame)); }

cairo_format_t formatOf(const Picture& picture) {
    return picture.opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
}

int strideOf(const Picture& picture, const ScaledSize& size) {
    return cairo_format_stride_for_width(formatOf(picture), static_cast<int>(extent(size.width)));
}

// Runs on a thread of its own: touches nothing but the new memory.
CopyPixels mapPixels(size_t bytes) {
    void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (data == MAP_FAILED) return {};
    return {data, bytes};
}

// The copy and its memory, mapped or on the way.
void freeCopy(ScaledCopy& copy) {
    dropPattern(copy.pattern);
    if (copy.mapping.valid()) {
        const CopyPixels pending = copy.mapping.get();
        if (pending.data != nullptr) munmap(pending.data, pending.bytes);
    }
    if (copy.pixels.data != nullptr) munmap(copy.pixels.data, copy.pixels.bytes);
    copy.pixels = {};
}

// Whether memory of `bytes` is there for the copy; when not, it is asked for.
bool memoryFor(ScaledCopy& copy, size_t bytes) {
    if (copy.mapping.valid()) {
        if (copy.mapping.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        const CopyPixels fresh = copy.mapping.get();
        // The copy of the old size goes with its memory.
        freeCopy(copy);
        copy.pixels = fresh;
        if (fresh.data == nullptr) copy.unmappable = bytes;
    }
    if (copy.pixels.data != nullptr && copy.pixels.bytes == bytes) return true;
    if (copy.unmappable == bytes) return false;
    try {
        copy.mapping = std::async(std::launch::async, mapPixels, bytes);
    } catch (const std::system_error&) {
        // No thread to be had: drawn from the picture, as before.
    }
    return false;
}

// Samples the picture at the centre of each pixel of a copy of `size`, with
// its edge pixels carried on beyond it, as a draw at that size would.
cairo_pattern_t* makeCopy(const Picture& picture, cairo_pattern_t* source, const ScaledSize& size, void* pixels) {
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(pixels), formatOf(picture), static_cast<int>(extent(size.width)),
        static_cast<int>(extent(size.height)), strideOf(picture, size));
    cairo_t* cr = cairo_create(surface);
    const cairo_matrix_t scale = {size.width / picture.surface->w, 0, 0, size.height / picture.surface->h, 0, 0};
    cairo_set_matrix(cr, &scale);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_pattern_set_matrix(source, &identity);
    cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(source, size.smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, source);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_pattern_t* copy = drawn ? cairo_pattern_create_for_surface(surface) : nullptr;
    cairo_surface_destroy(surface);
    if (copy != nullptr && cairo_pattern_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(copy);
        copy = nullptr;
    }
    return copy;
}

}  // namespace

bool scaledDraw(Picture& picture, cairo_pattern_t* source, const Affine& m, bool smooth, int frameWidth,
                int frameHeight, ScaledDraw* draw) {
    // Only a picture scaled and moved by whole pixels; turned or skewed
    // ones, and those shown at their own size, are drawn from themselves.
    if (m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0) || !whole(m.tx) || !whole(m.ty)) return false;
    const double w = picture.surface->w, h = picture.surface->h;
    const ScaledSize wanted = {m.a * w, m.d * h, smooth};
    if (same(wanted, {w, h, smooth})) return false;
    if (extent(wanted.width) * extent(wanted.height) > kMostFrames * frameWidth * frameHeight) return false;
    ScaledState& s = state();
    if (picture.scaled == nullptr) picture.scaled = new ScaledCopy();
    ScaledCopy& copy = *picture.scaled;
    if (copy.pattern == nullptr || !same(copy.made, wanted)) {
        // Drawn or asked for at another size in this frame already: the
        // first size of the frame is the one copied.
        if ((copy.pattern != nullptr && copy.drawn == s.frame) || copy.askedIn == s.frame) return false;
        const bool settled = copy.askedIn + 1 == s.frame && same(copy.asked, wanted);
        copy.asked = wanted;
        copy.askedIn = s.frame;
        if (!settled) return false;
        if (!copy.held) {
            s.holders.push_back(&picture);
            copy.held = true;
        }
        const size_t bytes = static_cast<size_t>(strideOf(picture, wanted)) * static_cast<size_t>(extent(wanted.height));
        if (!memoryFor(copy, bytes)) return false;
        dropPattern(copy.pattern);
        copy.pattern = makeCopy(picture, source, wanted, copy.pixels.data);
        if (copy.pattern == nullptr) return false;
        copy.made = wanted;
        ++s.made;
    }
    copy.drawn = s.frame;
    *draw = {copy.pattern, std::round(m.tx), std::round(m.ty), wanted.width, wanted.height};
    return true;
}

void beginScaledFrame() { ++state().frame; }

void endScaledFrame() {
    ScaledState& s = state();
    for (size_t i = 0; i < s.holders.size();) {
        ScaledCopy& copy = *s.holders[i]->scaled;
        if (std::max(copy.drawn, copy.askedIn) + kKeptUnused >= s.frame) {
            ++i;
            continue;
        }
        freeCopy(copy);
        copy.held = false;
        s.holders[i] = s.holders.back();
        s.holders.pop_back();
    }
}

void dropScaledCopies() {
    ScaledState& s = state();
    for (Picture* picture : s.holders) {
        freeCopy(*picture->scaled);
        picture->scaled->held = false;
    }
    s.holders.clear();
    s.made = 0;
}

void forgetScaledCopy(Picture& picture) {
    if (picture.scaled == nullptr) return;
    if (picture.scaled->held) std::erase(state().holders, &picture);
    freeCopy(*picture.scaled);
    delete picture.scaled;
    picture.scaled = nullptr;
}

}  // namespace lime

// ---------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------

LIME_EXPORT void lime_test_scaled_copies(int* made, int* kept) {
    const lime::ScaledState& s = lime::state();
    *made = s.made;
    *kept = static_cast<int>(std::count_if(s.holders.begin(), s.holders.end(),
                                           [](const lime::Picture* p) { return p->scaled->pattern != nullptr; }));
}
