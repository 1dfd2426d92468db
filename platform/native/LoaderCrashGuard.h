// LoaderCrashGuard.h — a library damaged where only the dynamic loader
// looks (its relocations, its versions, its initialisers' code) kills the
// program inside dlopen. While a guard lives, a SIGSEGV or SIGBUS ends the
// program as any failed load of the back end does, with its two lines, and
// not without a word.
#pragma once

#include <signal.h>

#include <string>

namespace platform::native {

class LoaderCrashGuard {
public:
    // `output` and `errors` are written whole on standard output and on
    // standard error, then the program exits with 255. The handlers that
    // were there are back when the guard goes.
    LoaderCrashGuard(std::string output, std::string errors);
    ~LoaderCrashGuard();
    LoaderCrashGuard(const LoaderCrashGuard&) = delete;
    LoaderCrashGuard& operator=(const LoaderCrashGuard&) = delete;

private:
    struct sigaction earlierSegv_ {};
    struct sigaction earlierBus_ {};
};

}  // namespace platform::native
