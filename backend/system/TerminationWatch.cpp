// TerminationWatch.cpp — the handler does only what a handler may: it calls
// SDL's, puts itself back (SDL's puts SDL's back), and posts a semaphore
// that a waiting thread takes. That thread gives the loop its grace and
// then, if nothing has ended, restores the signal's default action and
// raises it.
#include "backend/system/TerminationWatch.h"

#include <errno.h>
#include <semaphore.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace lime {

namespace {

// How long a loop that heard the signal has to end and close its window.
constexpr auto kGrace = std::chrono::milliseconds(1500);
constexpr int kSignals[] = {SIGINT, SIGTERM};
constexpr int kWatched = sizeof kSignals / sizeof kSignals[0];

// Set once before any handler of ours is installed; read by the handler.
struct sigaction sdlActions[kWatched];
sem_t arrived;
std::atomic<int> lastSignal{0};
std::atomic<unsigned> loopsEnded{0};
std::atomic<unsigned> loopsEndedAtSignal{0};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free,
              "read and written in a signal handler");

int indexOf(int number) {
    for (int i = 0; i < kWatched; ++i) {
        if (kSignals[i] == number) return i;
    }
    return -1;
}

void onSignal(int number, siginfo_t* info, void* context);

void install(int number) {
    struct sigaction ours = {};
    ours.sa_sigaction = onSignal;
    ours.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&ours.sa_mask);
    sigaction(number, &ours, nullptr);
}

void onSignal(int number, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const int i = indexOf(number);
    if (i >= 0) {
        const struct sigaction& sdl = sdlActions[i];
        if ((sdl.sa_flags & SA_SIGINFO) != 0) {
            sdl.sa_sigaction(number, info, context);
        } else {
            sdl.sa_handler(number);
        }
        install(number);
        loopsEndedAtSignal.store(loopsEnded.load());
        lastSignal.store(number);
        sem_post(&arrived);
    }
    errno = savedErrno;
}

void watch() {
    for (;;) {
        while (sem_wait(&arrived) != 0) {
        }
        const unsigned endedBefore = loopsEndedAtSignal.load();
        std::this_thread::sleep_for(kGrace);
        if (loopsEnded.load() != endedBefore) continue;
        const int number = lastSignal.load();
        signal(number, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, number);
        pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
        raise(number);
    }
}

}  // namespace

void watchTerminationSignals() {
    static bool watching = false;
    if (watching) return;
    watching = true;
    sem_init(&arrived, 0, 0);
    bool wrapped = false;
    for (int i = 0; i < kWatched; ++i) {
        struct sigaction current = {};
        sigaction(kSignals[i], nullptr, &current);
        const bool handled = (current.sa_flags & SA_SIGINFO) != 0 ||
                             (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN);
        if (!handled) continue;
        sdlActions[i] = current;
        install(kSignals[i]);
        wrapped = true;
    }
    if (wrapped) std::thread(watch).detach();
}

void noteLoopEnded() { loopsEnded.fetch_add(1); }

}  // namespace lime
