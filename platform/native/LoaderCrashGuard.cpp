// LoaderCrashGuard.cpp — the lines are made before the loader starts: a
// signal handler may only write them and exit.
#include "platform/native/LoaderCrashGuard.h"

#include <unistd.h>

namespace platform::native {

namespace {

// Both strings are filled before the handlers are installed, so the handler only reads them; a
// later guard overwrites them.
std::string crashOutput;
std::string crashErrors;

// Loops because write may take only part of the text; it gives up on an error or a zero write,
// since the handler has nothing better to do.
void writeAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0) return;
        done += static_cast<size_t>(wrote);
    }
}

// Calls only write and _exit, which are async-signal-safe; it never returns to the faulting code.
void loaderCrashed(int) {
    writeAll(STDOUT_FILENO, crashOutput);
    writeAll(STDERR_FILENO, crashErrors);
    _exit(255);
}

}  // namespace

LoaderCrashGuard::LoaderCrashGuard(std::string output, std::string errors) {
    crashOutput = std::move(output);
    crashErrors = std::move(errors);
    struct sigaction action {};
    action.sa_handler = loaderCrashed;
    sigemptyset(&action.sa_mask);
    // The earlier actions are kept so that the destructor can restore them.
    sigaction(SIGSEGV, &action, &earlierSegv_);
    sigaction(SIGBUS, &action, &earlierBus_);
}

LoaderCrashGuard::~LoaderCrashGuard() {
    sigaction(SIGSEGV, &earlierSegv_, nullptr);
    sigaction(SIGBUS, &earlierBus_, nullptr);
}

}  // namespace platform::native
