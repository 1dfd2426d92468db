// QuietStandardError.h — standard error pointed at /dev/null for as long as
// the object lives. The system libraries that SDL loads to find a display
// write their own notes there (libwayland's "XDG_RUNTIME_DIR is invalid");
// standard error is for the game's failure texts only. Used only around
// the start of SDL's video, on the main thread, for those few
// milliseconds: the descriptor is the whole process's, so the text faces'
// search, running on its thread meanwhile, is quiet too (it has nothing
// to report that the game would print). ALSA's notes are dropped through
// its own handler instead: media/QuietAlsa.h.
#pragma once

namespace lime {

class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

}  // namespace lime
