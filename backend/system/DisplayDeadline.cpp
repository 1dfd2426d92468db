// DisplayDeadline.cpp — the process's sockets are read from /proc/self/fd;
// a socket shut down wakes a thread that waits on it with an end of file.
#include "backend/system/DisplayDeadline.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace lime {

namespace {

// The open sockets of this process: descriptor and inode.
std::vector<std::pair<int, ino_t>> openSockets() {
    std::vector<std::pair<int, ino_t>> sockets;
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) return sockets;
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat status;
        if (end == entry->d_name || *end != '\0' || fstat(static_cast<int>(fd), &status) != 0) continue;
        if (S_ISSOCK(status.st_mode)) sockets.emplace_back(static_cast<int>(fd), status.st_ino);
    }
    closedir(folder);
    return sockets;
}

}  // namespace

DisplayDeadline::DisplayDeadline(std::chrono::milliseconds limit) {
    for (const auto& [fd, inode] : openSockets()) socketsBefore_.push_back(inode);
    watcher_ = std::thread([this, limit] { watch(limit); });
}

DisplayDeadline::~DisplayDeadline() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        over_ = true;
    }
    ended_.notify_one();
    watcher_.join();
}

void DisplayDeadline::watch(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> hold(lock_);
    if (ended_.wait_for(hold, limit, [this] { return over_; })) return;
    passed_ = true;
    for (const auto& [fd, inode] : openSockets()) {
        if (std::find(socketsBefore_.begin(), socketsBefore_.end(), inode) == socketsBefore_.end()) {
            shutdown(fd, SHUT_RDWR);
        }
    }
}

}  // namespace lime
