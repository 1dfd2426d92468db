// DisplayLossAtOpening.h — while the window opens, a connection to the
// display that is lost ends the program as any failed start does: the line
// "Error : Could not open the window: the display "…" hung up while the
// window opened" on standard output, and status 255. Left to Xlib, its
// fatal handler would print a note on standard error (silenced while SDL's
// video starts: QuietStandardError.h) and exit with status 1, the status of
// a game that failed in play. Xlib's handler may not return, so the line
// is printed from it, in the form the program's entry gives every failed
// start. Once the window is open a lost display is Xlib's to report again.
#pragma once

#include <X11/Xlib.h>

namespace lime {

class DisplayLossAtOpening {
public:
    DisplayLossAtOpening();
    ~DisplayLossAtOpening();
    DisplayLossAtOpening(const DisplayLossAtOpening&) = delete;
    DisplayLossAtOpening& operator=(const DisplayLossAtOpening&) = delete;

private:
    XIOErrorHandler previous_ = nullptr;
};

}  // namespace lime
