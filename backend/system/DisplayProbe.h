// DisplayProbe.h — whether an X display answers at all, asked before SDL's
// video starts. Xlib waits for a server's first answer for ever, deaf to
// signals: a server that takes the connection and never answers (one that
// is stopped, or anything else listening at its address) would hold the
// program without a word. A display that does answer is then left to SDL
// with no deadline, however slow its link: over a remote link SDL's own
// start takes seconds, one round trip after another.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace lime {

class DisplayProbe {
public:
    // Connects to the display named (as in DISPLAY) and waits up to `limit`
    // for its answer.
    DisplayProbe(const std::string& name, std::chrono::milliseconds limit);
    // Closes the probe's connection, or has it closed when it comes. Kept
    // until SDL's own connection is open: a server whose last client
    // leaves resets, or with -terminate ends, and the game started as a
    // fresh server's first client (xvfb-run, CI) would find none.
    ~DisplayProbe();
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

    // False when the display neither answered nor failed within the limit.
    // True when its server answered, whatever it said, and also when there
    // is no server to reach: SDL then finds that out at once and says so
    // itself.
    bool answered() const { return answered_; }

private:
    struct Connection;
    std::shared_ptr<Connection> connection_;
    bool answered_ = false;
};

}  // namespace lime
