// QuietStandardError.h — standard error pointed at /dev/null for as long as
// the object lives. The system libraries that SDL loads to find a display
// and a sound device write their own notes there (libwayland's
// "XDG_RUNTIME_DIR is invalid", a page of ALSA lines on a machine without a
// sound card); standard error is for the game's failure texts only. Used
// only around those calls, on the main thread.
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
