// ShmFrames.cpp — MIT-SHM images on a connection of our own: SDL reads
// every event of its own connection, and the server's word that it has
// copied an image arrives as an event, which must reach us instead.
#include "backend/cpu/ShmFrames.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include "backend/system/X11Window.h"

namespace lime {

// ---------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------

namespace {

struct Image {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    bool copying = false;  // put, and the server has not said it is done
};

// Frames the server may still be copying while the next one is drawn.
constexpr int kImages = 3;

struct ShmState {
    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    int completionEvent = 0;
    Image images[kImages];
    int drawing = -1;  // the image being drawn into
    int last = -1;     // the image put last
};

// ---------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------

ShmState& state() {
    static ShmState* s = new ShmState();
    return *s;
}

bool attachFailed = false;

int noteAttachFailure(Display*, XErrorEvent*) {
    attachFailed = true;
    return 0;
}

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

void releaseImage(Image& image) {
    ShmState& s = state();
    if (image.image == nullptr) return;
    XShmDetach(s.display, &image.segment);
    XDestroyImage(image.image);
    shmdt(image.segment.shmaddr);
    image = Image();
}

// An image of the size in the window's own pixel layout: 32-bit xRGB only.
bool makeImage(Image& image, int width, int height) {
    ShmState& s = state();
    image.image = XShmCreateImage(s.display, s.visual, static_cast<unsigned>(s.depth), ZPixmap, nullptr,
                                  &image.segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image.image == nullptr) return false;
    XImage* x = image.image;
    const bool layout = x->bits_per_pixel == 32 && x->byte_order == LSBFirst && x->red_mask == 0xFF0000 &&
                        x->green_mask == 0xFF00 && x->blue_mask == 0xFF && x->bytes_per_line % 4 == 0;
    image.segment.shmid = layout ? shmget(IPC_PRIVATE, static_cast<size_t>(x->bytes_per_line) * height,
                                          IPC_CREAT | 0600)
                                 : -1;
    if (image.segment.shmid < 0) {
        XDestroyImage(x);
        image = Image();
        return false;
    }
    image.segment.shmaddr = x->data = static_cast<char*>(shmat(image.segment.shmid, nullptr, 0));
    image.segment.readOnly = False;
    // Gone once both sides let go of it, whatever happens to this process.
    const bool mapped = image.segment.shmaddr != reinterpret_cast<char*>(-1);
    bool attached = false;
    if (mapped) {
        attachFailed = false;
        XErrorHandler previous = XSetErrorHandler(noteAttachFailure);
        attached = XShmAttach(s.display, &image.segment) != 0;
        XSync(s.display, False);
        XSetErrorHandler(previous);
        attached = attached && !attachFailed;
    }
    shmctl(image.segment.shmid, IPC_RMID, nullptr);
    // The pages at once rather than a fault at a time while the first frame
    // is drawn (a hint: older kernels draw without it).
    if (attached) madvise(image.segment.shmaddr, static_cast<size_t>(x->bytes_per_line) * height, MADV_POPULATE_WRITE);
    if (!attached) {
        if (mapped) shmdt(image.segment.shmaddr);
        x->data = nullptr;
        XDestroyImage(x);
        image = Image();
        return false;
    }
    return true;
}

// Takes the server's completions that have arrived; with `wait`, waits
// until the image is free.
void collectCompletions(Image* waitFor) {
    ShmState& s = state();
    for (;;) {
        XEvent event;
        if (waitFor != nullptr && waitFor->copying) {
            XIfEvent(
                s.display, &event,
                [](Display*, XEvent* e, XPointer completion) {
                    return e->type == *reinterpret_cast<int*>(completion) ? True : False;
                },
                reinterpret_cast<XPointer>(&s.completionEvent));
        } else if (!XCheckTypedEvent(s.display, s.completionEvent, &event)) {
            return;
        }
        const auto* done = reinterpret_cast<XShmCompletionEvent*>(&event);
        for (Image& image : s.images) {
            if (image.image != nullptr && image.segment.shmseg == done->shmseg) image.copying = false;
        }
    }
}

}  // namespace

bool openShmFrames(SDL_Window* window) {
    ShmState& s = state();
    Display* shown = nullptr;
    ::Window shownWindow = 0;
    if (!x11WindowOf(window, &shown, &shownWindow)) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(shown, shownWindow, &attributes)) return false;
    s.display = XOpenDisplay(DisplayString(shown));
    if (s.display == nullptr) return false;
    if (!XShmQueryExtension(s.display)) {
        closeShmFrames();
        return false;
    }
    s.window = shownWindow;
    s.visual = attributes.visual;
    s.depth = attributes.depth;
    s.gc = XCreateGC(s.display, s.window, 0, nullptr);
    s.completionEvent = XShmGetEventBase(s.display) + ShmCompletion;
    // Whether the server takes our memory at all: a first image tells.
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    if (!makeImage(s.images[0], width > 0 ? width : 1, height > 0 ? height : 1)) {
        closeShmFrames();
        return false;
    }
    return true;
}

void closeShmFrames() {
    ShmState& s = state();
    if (s.display == nullptr) return;
    for (Image& image : s.images) releaseImage(image);
    if (s.gc != nullptr) XFreeGC(s.display, s.gc);
    XCloseDisplay(s.display);
    s = ShmState();
}

bool nextShmFrame(int width, int height, FramePixels* out) {
    ShmState& s = state();
    if (s.display == nullptr || width <= 0 || height <= 0) return false;
    const int next = (s.last + 1) % kImages;
    Image& image = s.images[next];
    if (image.image != nullptr && (image.image->width != width || image.image->height != height)) {
        collectCompletions(&image);
        releaseImage(image);
    }
    if (image.image == nullptr && !makeImage(image, width, height)) return false;
    collectCompletions(&image);
    s.drawing = next;
    out->pixels = reinterpret_cast<uint32_t*>(image.image->data);
    out->width = width;
    out->height = height;
    out->pitch = image.image->bytes_per_line;
    return true;
}

void showShmFrame() {
    ShmState& s = state();
    if (s.display == nullptr || s.drawing < 0) return;
    Image& image = s.images[s.drawing];
    XShmPutImage(s.display, s.window, s.gc, image.image, 0, 0, 0, 0, static_cast<unsigned>(image.image->width),
                 static_cast<unsigned>(image.image->height), True);
    XFlush(s.display);
    image.copying = true;
    s.last = s.drawing;
    s.drawing = -1;
}

}  // namespace lime
