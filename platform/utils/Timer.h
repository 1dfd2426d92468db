// Timer.h — a repeating timer fired from the platform's poll, on the main
// thread. It runs from the moment it is made until stop(). The first call
// comes `delay` ms after it was made; each call moves the next one on by
// `delay` from the previous due time, so a late poll fires it once and the
// schedule catches up by one firing per poll.
#pragma once

#include <functional>

namespace platform {

class Timer {
public:
    explicit Timer(double delayMs);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    void setRun(std::function<void()> run) { run_ = std::move(run); }
    const std::function<void()>& run() const { return run_; }
    void stop();
    bool running() const { return running_; }
    double delay() const { return delay_; }

    // Fires every running timer that is due at `nowMs` (the platform's poll).
    static void fireDue(double nowMs);
    // The earliest due time of any running timer, or infinity.
    static double nextDue();

private:
    double delay_;
    double due_;
    bool running_ = true;
    std::function<void()> run_;
};

}  // namespace platform
