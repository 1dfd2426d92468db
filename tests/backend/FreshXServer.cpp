// FreshXServer.cpp — a client of an X server holds one socket in the
// server's process: /proc tells how many it holds without a word to it.
#include "tests/backend/FreshXServer.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/backend/XServer.h"

namespace backendtest {

FreshXServer::FreshXServer(const std::vector<std::string>& flags) {
    if (const char* display = std::getenv("DISPLAY")) previousDisplay_ = display;
    pid_ = startXvfb(flags, name_);
    if (pid_ < 0) return;
    // Counts the sockets open before any client connects, so waitForClients counts only the ones
    // beyond them: with 2 listening and 3 open, one client is connected.
    listening_ = sockets();
    setenv("DISPLAY", name_.c_str(), 1);
}

FreshXServer::~FreshXServer() {
    // A failed start leaves pid_ negative, so nothing is killed or waited on.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (previousDisplay_.empty()) {
        unsetenv("DISPLAY");
    } else {
        setenv("DISPLAY", previousDisplay_.c_str(), 1);
    }
}

int FreshXServer::sockets() const {
    int count = 0;
    std::error_code error;
    // The error_code overloads make an unreadable /proc entry count as zero sockets rather than
    // throw.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", error)) {
        if (std::filesystem::read_symlink(entry.path(), error).string().starts_with("socket:")) ++count;
    }
    return count;
}

bool FreshXServer::waitForClients(int count, int timeoutMs) {
    if (pid_ <= 0) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (sockets() - listening_ >= count) return true;
        // Reaps a server that has ended and clears pid_, so the destructor neither signals nor
        // waits on a reaped pid.
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        if (std::chrono::steady_clock::now() > end) return false;
        // Polls every 2 ms until the count, the server's end or the deadline.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace backendtest
