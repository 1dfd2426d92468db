// XServer.h — a private X server for the window tests: Xvfb on a free
// display (1280 x 800), started once per test process and gone with it;
// what the tests look at through Xlib, the windows it shows; and real
// input to them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace backendtest {

// Starts Xvfb (once) and points DISPLAY at it; false when it cannot.
bool startXServer();

// Starts an Xvfb of the tests' screen on a free display, with these flags
// besides, and waits (up to 10 s) until it takes connections, as it tells
// through -displayfd: nothing connects to it here. Its process, with the
// display's name (":N") in `name`; -1 when it cannot start.
pid_t startXvfb(const std::vector<std::string>& flags, std::string& name);

// Stops the server (SIGSTOP), as a machine under a debugger or out of
// memory may, or lets it go on (SIGCONT); false when none was started.
bool freezeXServer(bool frozen);

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

struct XWindowInfo {
    bool found = false;
    int width = 0;
    int height = 0;
    bool borderless = false;  // the window asks the window manager for no decorations
    bool resizable = false;   // its size hints leave it free to change size
};

// Waits up to `timeoutMs` for a top-level window with this title.
XWindowInfo findWindow(const std::string& title, int timeoutMs);

// Asks the window with this title to close, as its close button does
// (WM_DELETE_WINDOW); false when there is no such window.
bool closeWindow(const std::string& title);

// The pixels (0xRRGGBB) of the window with this title, as the screen shows them.
std::vector<uint32_t> grabWindow(const std::string& title, int* width, int* height);

// Counts the requests that clients send to a window manager (messages to
// the root window) of one type, "_NET_WM_STATE" for instance, from the
// object's making on; a window manager's own answers are not among them.
class WindowManagerRequests {
public:
    explicit WindowManagerRequests(const std::string& type);
    ~WindowManagerRequests();
    WindowManagerRequests(const WindowManagerRequests&) = delete;
    WindowManagerRequests& operator=(const WindowManagerRequests&) = delete;

    // The requests seen so far; -1 when the server could not be watched.
    int count();

private:
    _XDisplay* display_ = nullptr;
    unsigned long type_ = 0;
    int count_ = 0;
};

// A player's hands, through the XTest extension: the pointer and the focus
// go to the window first. Both are false when there is no such window.
// Presses and releases the key with this X key symbol (XK_space, ...).
bool pressKey(const std::string& title, unsigned long keysym);
// Clicks the primary button at (x, y) in the window's pixels.
bool clickAt(const std::string& title, int x, int y);

}  // namespace backendtest
