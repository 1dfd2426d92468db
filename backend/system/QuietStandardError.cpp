// QuietStandardError.cpp — descriptor 2 swapped for /dev/null and back.
#include "backend/system/QuietStandardError.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace lime {

QuietStandardError::QuietStandardError() {
    // Flushed first, so text already buffered still reaches the real standard error.
    std::fflush(stderr);
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Without /dev/null, saved_ stays -1: standard error is left alone and the destructor does
    // nothing.
    if (quiet < 0) return;
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_ >= 0 && dup2(quiet, STDERR_FILENO) < 0) {
        close(saved_);
        saved_ = -1;
    }
    close(quiet);
}

QuietStandardError::~QuietStandardError() {
    if (saved_ < 0) return;
    // Flushed while still quiet, so text buffered meanwhile goes to /dev/null.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
}

}  // namespace lime
