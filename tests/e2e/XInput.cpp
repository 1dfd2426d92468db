/*
 * Sends real input to a titled window through the XTest extension. Each call to withWindow opens
 * its own display connection, searches the window tree depth-first for the title, moves the
 * pointer and the input focus onto the window, runs the given action, syncs, and closes the
 * connection. pressKey and clickAt both hold their key or button down for 40 ms between the press
 * and the release.
 */
#include "tests/e2e/XInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace e2etest {

namespace {

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The window's own name is checked before its children, so the first match in depth-first order
// wins; 0 means no match was found or XQueryTree failed.
Window findByName(Display* display, Window window, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        const bool match = title == name;
        XFree(name);
        if (match) return window;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) found = findByName(display, children[i], title);
    if (children != nullptr) XFree(children);
    return found;
}

// Opens the display, finds the window and puts the pointer and the focus
// on it, as a player's hand on the mouse would; then runs `act`.
template <class Act>
bool withWindow(const std::string& title, int x, int y, Act act) {
    // Replacing Xlib's default error handler, which ends the process, lets an X error during the
    // search or the events pass without stopping the test.
    XSetErrorHandler(&ignoreErrors);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    int event = 0, error = 0, major = 0, minor = 0;
    bool done = false;
    const Window window = findByName(display, DefaultRootWindow(display), title);
    if (window != 0 && XTestQueryExtension(display, &event, &error, &major, &minor)) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        // XTestFakeMotionEvent takes screen positions, so the window-relative (x, y) is converted
        // to root coordinates; pressKey passes (5, 5) so that the pointer lies inside the window.
        XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        // This waits for the server to handle the motion and the focus change before any key or
        // button event is sent.
        XSync(display, False);
        act(display);
        XSync(display, False);
        done = true;
    }
    XCloseDisplay(display);
    return done;
}

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }

}  // namespace

bool pressKey(const std::string& title, unsigned long keysym) {
    return withWindow(title, 5, 5, [keysym](Display* display) {
        const KeyCode code = XKeysymToKeycode(display, keysym);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        // Without this sync, the press would sit in Xlib's output buffer during the pause and
        // reach the server together with the release.
        XSync(display, False);
        pause();  // held for a few frames, as a finger does
        XTestFakeKeyEvent(display, code, False, CurrentTime);
    });
}

bool clickAt(const std::string& title, int x, int y) {
    return withWindow(title, x, y, [](Display* display) {
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XSync(display, False);
        pause();
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
    });
}

}  // namespace e2etest
