// DisplayDeadline.h — a bound on how long the display may take to answer
// while SDL's video starts. Xlib waits for a server's first answer for
// ever, deaf to signals: a server that takes the connection and never
// answers (one that is stopped, or anything else listening at its address)
// would hold the program without a word. Past the deadline the sockets
// opened since the deadline was set are shut down, so that the wait fails
// as it does for a display that cannot be reached.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace lime {

class DisplayDeadline {
public:
    explicit DisplayDeadline(std::chrono::milliseconds limit);
    // Called off when the object goes: the start has ended, one way or the other.
    ~DisplayDeadline();
    DisplayDeadline(const DisplayDeadline&) = delete;
    DisplayDeadline& operator=(const DisplayDeadline&) = delete;

    // Whether the deadline passed and the new connections were cut.
    bool passed() const { return passed_; }

private:
    void watch(std::chrono::milliseconds limit);

    // The sockets open when the deadline was set, by their inode.
    std::vector<ino_t> socketsBefore_;
    std::mutex lock_;
    std::condition_variable ended_;
    bool over_ = false;
    std::atomic<bool> passed_{false};
    std::thread watcher_;
};

}  // namespace lime
