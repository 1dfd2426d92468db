// DisplayProbe.h — whether an X display answers at all, asked before SDL's
// video starts. Xlib waits for a server's first answer for ever, deaf to
// signals: a server that takes the connection and never answers (one that
// is stopped, or anything else listening at its address) would hold the
// program without a word. A display that does answer is then left to SDL
// with no deadline, however slow its link: over a remote link SDL's own
// start takes seconds, one round trip after another.
#pragma once

#include <chrono>
#include <string>

namespace lime {

// False when the display named (as in DISPLAY) neither answered nor
// failed within `limit`. True when its server answered, whatever it said,
// and also when there is no server to reach: SDL then finds that out at
// once and says so itself.
bool displayAnswers(const std::string& name, std::chrono::milliseconds limit);

}  // namespace lime
