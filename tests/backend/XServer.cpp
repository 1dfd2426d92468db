// XServer.cpp — Xvfb for the tests, and a look at its windows through Xlib.
#include "tests/backend/XServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace backendtest {

namespace {

// Windows come and go while the tests look (a program may make one and
// replace it): asking about one that has just gone is no error here.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Xlib's error handler is process-wide, so it is set before every connection these helpers open.
Display* openDisplay() {
    XSetErrorHandler(&ignoreErrors);
    return XOpenDisplay(nullptr);
}

// Depth-first search of the window tree for a window named `title`.
Window findByName(Display* display, Window window, const std::string& title) {
    // The window's name must equal `title` exactly.
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        const bool match = title == name;
        XFree(name);
        if (match) return window;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // A window that went away makes XQueryTree fail, and its branch returns 0.
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    // Stops at the first match. A parent is checked before its children.
    for (unsigned i = 0; i < count && found == 0; ++i) found = findByName(display, children[i], title);
    if (children != nullptr) XFree(children);
    return found;
}

// Polls every 20 ms. A window found but not yet viewable keeps the wait going. The search runs at
// least once even with a timeout of 0, and 0 comes back after the timeout.
Window waitForWindow(Display* display, const std::string& title, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const Window window = findByName(display, DefaultRootWindow(display), title);
        if (window != 0) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
                return window;
            }
        }
        if (std::chrono::steady_clock::now() > end) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Puts the pointer at (x, y) in the window and the focus on it, as a
// player's hand on the mouse would, then runs `act`.
template <class Act>
bool withWindow(const std::string& title, int x, int y, Act act) {
    // Each call opens and closes its own connection.
    Display* display = openDisplay();
    if (display == nullptr) return false;
    int event = 0, error = 0, major = 0, minor = 0;
    bool done = false;
    const Window window = findByName(display, DefaultRootWindow(display), title);
    // Without XTest no pointer can be faked, so nothing happens and false is returned.
    if (window != 0 && XTestQueryExtension(display, &event, &error, &major, &minor)) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        // XTest moves the pointer in root coordinates, so the window point is translated first.
        XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
        // No window manager is there to give focus, so it is set here so that key events go to the
        // window.
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        // Pointer and focus are in place on the server before `act` sends input.
        XSync(display, False);
        act(display);
        // `act`'s requests reach the server before the connection closes.
        XSync(display, False);
        done = true;
    }
    XCloseDisplay(display);
    return done;
}

// Held for a few frames, as a finger does.
void hold() { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }

// The Xvfb that startXServer started.
pid_t serverProcess = -1;

}  // namespace

pid_t startXvfb(const std::vector<std::string>& flags, std::string& name) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    // Xvfb writes its display number to this descriptor, given here as text.
    const std::string fd = std::to_string(fds[1]);
    // The screen size, 24 bits deep.
    const std::string screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
    // -displayfd lets Xvfb pick a free display number itself.
    std::vector<const char*> argv{"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp"};
    for (const std::string& flag : flags) argv.push_back(flag.c_str());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        // The server goes when the test process goes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        // Xvfb's output is sent to /dev/null.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        // Found on PATH. If it cannot be run, the child exits with 127 and the parent then reads
        // nothing.
        execvp("Xvfb", const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    // With the write end closed here, a child that dies gives end-of-file instead of a hang.
    close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // No number means no server: the child is stopped and reaped.
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    // For example "1\n" gives ":1".
    name = ":" + number;
    return pid;
}

bool startXServer() {
    // Runs once per process. Every later call returns the same result, including a failure.
    static const bool started = [] {
        std::string name;
        // -noreset keeps server state when the last client leaves, and GLX is there for the OpenGL
        // windows.
        serverProcess = startXvfb({"-noreset", "+extension", "GLX"}, name);
        if (serverProcess < 0) return false;
        // Set so SDL and openDisplay connect to this server.
        setenv("DISPLAY", name.c_str(), 1);
        // A desktop's window manager defines the Motif hints atom, which SDL
        // needs to ask for a borderless window; a bare server lacks it
        // (and -noreset keeps it once this connection closes).
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) return false;
        // With False the atom is made if it is absent.
        XInternAtom(display, "_MOTIF_WM_HINTS", False);
        XCloseDisplay(display);
        return true;
    }();
    return started;
}

bool freezeXServer(bool frozen) {
    // SIGSTOP freezes the server and SIGCONT resumes it. False if no server was started or the
    // signal fails.
    return serverProcess > 0 && kill(serverProcess, frozen ? SIGSTOP : SIGCONT) == 0;
}

WindowManagerRequests::WindowManagerRequests(const std::string& type) : display_(openDisplay()) {
    if (display_ == nullptr) return;
    // Made if absent, so the watcher can compare message types.
    type_ = XInternAtom(display_, type.c_str(), False);
    // Requests go to the root window for whoever selects its children's
    // changes: a window manager, or a watcher like this one.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    // The selection is in place on the server before any window is made.
    XSync(display_, False);
}

WindowManagerRequests::~WindowManagerRequests() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

// Drains all events queued so far. count_ adds up across calls, and -1 means there is no
// connection.
int WindowManagerRequests::count() {
    if (display_ == nullptr) return -1;
    XSync(display_, False);
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == ClientMessage && event.xclient.message_type == type_) ++count_;
    }
    return count_;
}

XWindowInfo findWindow(const std::string& title, int timeoutMs) {
    XWindowInfo info;
    Display* display = openDisplay();
    if (display == nullptr) return info;
    const Window window = waitForWindow(display, title, timeoutMs);
    XWindowAttributes attributes;
    if (window != 0 && XGetWindowAttributes(display, window, &attributes)) {
        info.found = true;
        info.width = attributes.width;
        info.height = attributes.height;
        // Motif hints: flags, functions, decorations; decorations 0 = none.
        const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", True);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // The first five longs of the property are read.
        if (motif != None &&
            XGetWindowProperty(display, window, motif, 0, 5, False, AnyPropertyType, &type, &format,
                               &items, &after, &data) == Success &&
            data != nullptr) {
            const auto* hints = reinterpret_cast<const long*>(data);
            // Flag bit 2 marks the decorations field as valid. Decorations of 0 mean none, so the
            // window is borderless.
            info.borderless = items >= 3 && (hints[0] & 2) != 0 && hints[2] == 0;
            XFree(data);
        }
        XSizeHints* size = XAllocSizeHints();
        long supplied = 0;
        // Resizable unless both the minimum and maximum sizes are set and equal. Without hints,
        // `resizable` keeps its default.
        if (XGetWMNormalHints(display, window, size, &supplied)) {
            const bool fixed = (size->flags & PMinSize) && (size->flags & PMaxSize) &&
                               size->min_width == size->max_width && size->min_height == size->max_height;
            info.resizable = !fixed;
        }
        XFree(size);
    }
    XCloseDisplay(display);
    return info;
}

bool closeWindow(const std::string& title) {
    Display* display = openDisplay();
    if (display == nullptr) return false;
    const Window window = waitForWindow(display, title, 5000);
    if (window != 0) {
        XEvent close{};
        // The delete-window message a window manager sends when a window is closed.
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &close);
        XFlush(display);
    }
    XCloseDisplay(display);
    // Tells whether the window was found and the message sent, not whether it closed.
    return window != 0;
}

std::vector<uint32_t> grabWindow(const std::string& title, int* width, int* height) {
    std::vector<uint32_t> pixels;
    *width = *height = 0;
    Display* display = openDisplay();
    if (display == nullptr) return pixels;
    const Window window = waitForWindow(display, title, 5000);
    XWindowAttributes attributes;
    if (window != 0 && XGetWindowAttributes(display, window, &attributes)) {
        // The whole window, read as one image.
        XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (image != nullptr) {
            *width = attributes.width;
            *height = attributes.height;
            for (int y = 0; y < attributes.height; ++y) {
                for (int x = 0; x < attributes.width; ++x) {
                    // Row-major. The mask keeps the low 24 bits of each pixel.
                    pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
                }
            }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return pixels;
}

bool pressKey(const std::string& title, unsigned long keysym) {
    // The pointer goes to (5, 5), then the key is pressed, held for 40 ms and released.
    return withWindow(title, 5, 5, [keysym](Display* display) {
        const KeyCode code = XKeysymToKeycode(display, keysym);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XSync(display, False);
        hold();
        XTestFakeKeyEvent(display, code, False, CurrentTime);
    });
}

bool clickAt(const std::string& title, int x, int y) {
    return withWindow(title, x, y, [](Display* display) {
        // Button 1 is pressed at (x, y), held for 40 ms and released.
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XSync(display, False);
        hold();
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
    });
}

}  // namespace backendtest
