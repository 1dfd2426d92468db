// ChildProgram.cpp — fork, exec and wait, with a deadline.
#include "tests/backend/ChildProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace backendtest {

ChildProgram::ChildProgram(const std::string& path, const std::string& folder,
                           const std::vector<std::pair<std::string, std::string>>& environment) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);
        for (const auto& [name, value] : environment) {
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        if (chdir(folder.c_str()) != 0) _exit(126);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    outFd_ = fds[0];
}

ChildProgram::~ChildProgram() {
    if (pid_ > 0) wait(0);
    if (outFd_ >= 0) close(outFd_);
}

void ChildProgram::signal(int number) const {
    if (pid_ > 0) kill(pid_, number);
}

int ChildProgram::wait(int timeoutMs) {
    if (pid_ <= 0) return -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        // Drain the output as it comes, so the child never blocks on it.
        pollfd readable{outFd_, POLLIN, 0};
        while (outFd_ >= 0 && poll(&readable, 1, 0) > 0) {
            char buffer[4096];
            const ssize_t got = read(outFd_, buffer, sizeof buffer);
            if (got <= 0) break;
            output_.append(buffer, static_cast<size_t>(got));
        }
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) break;
        if (std::chrono::steady_clock::now() > end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            pid_ = -1;
            return -1;
        }
        usleep(5000);
    }
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(outFd_, buffer, sizeof buffer)) > 0) output_.append(buffer, static_cast<size_t>(got));
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

}  // namespace backendtest
