/*
 * Keeps running timers in one list of raw pointers: a timer joins on construction and leaves on
 * stop or destruction. fireDue collects the due timers first, then fires each one still listed
 * after advancing its due time by one delay. nextDue gives the earliest due time for the poll to
 * wait on.
 */
#include "platform/utils/Timer.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/system/Runtime.h"

namespace platform {

namespace {
std::vector<Timer*>& runningTimers() {
    static std::vector<Timer*> timers;
    return timers;
}
}  // namespace

Timer::Timer(double delayMs) : delay_(delayMs), due_(Runtime::now() + delayMs) {
    runningTimers().push_back(this);
}

Timer::~Timer() { stop(); }

void Timer::stop() {
    if (!running_) return;
    running_ = false;
    auto& timers = runningTimers();
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void Timer::fireDue(double nowMs) {
    // A timer made or stopped by another's run closure is honoured from the
    // next poll on.
    std::vector<Timer*> due;
    for (Timer* timer : runningTimers()) {
        if (timer->due_ <= nowMs) due.push_back(timer);
    }
    for (Timer* timer : due) {
        auto& timers = runningTimers();
        if (std::find(timers.begin(), timers.end(), timer) == timers.end()) continue;
        // E.g. with delay 100, due 1000 and a poll at 1250, the timer fires once and is next due
        // at 1100.
        timer->due_ += timer->delay_;
        if (timer->run_) timer->run_();
    }
}

double Timer::nextDue() {
    double next = std::numeric_limits<double>::infinity();
    for (Timer* timer : runningTimers()) next = std::min(next, timer->due_);
    return next;
}

}  // namespace platform
