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

namespace {

// Appends what can be read now without blocking.
void readAvailable(int fd, std::string& into) {
    // A zero timeout makes poll only report whether a byte is ready, so the loop stops as soon as
    // the pipe is empty; at the pipe's end poll still reports it, read gives 0, and the loop
    // returns.
    pollfd readable{fd, POLLIN, 0};
    while (poll(&readable, 1, 0) > 0) {
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) return;
        into.append(buffer, static_cast<size_t>(got));
    }
}

}  // namespace

ChildProgram::ChildProgram(const std::string& path, const std::string& folder,
                           const std::vector<std::pair<std::string, std::string>>& environment,
                           const std::vector<std::string>& arguments) {
    int out[2], err[2];
    // When a pipe cannot be made, pid_ stays -1, so wait gives -1 at once and the destructor
    // neither waits nor closes anything.
    if (pipe(out) != 0) return;
    if (pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        close(out[0]);
        close(err[0]);
        // In the child, standard output and standard error become the write ends of the two pipes.
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (const auto& [name, value] : environment) {
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        // Status 126 means the folder could not be entered and 127 that execv failed; the parent
        // sees these as ordinary exit statuses from wait.
        if (chdir(folder.c_str()) != 0) _exit(126);
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    // The parent drops its write ends; otherwise the final reads in wait would never see the end
    // of either pipe.
    close(out[1]);
    close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
}

ChildProgram::~ChildProgram() {
    // A zero timeout kills a child that is still running with SIGKILL and reaps it, so none is
    // left behind.
    if (pid_ > 0) wait(0);
    if (outFd_ >= 0) close(outFd_);
    if (errFd_ >= 0) close(errFd_);
}

void ChildProgram::signal(int number) const {
    if (pid_ > 0) kill(pid_, number);
}

void ChildProgram::drain() {
    if (outFd_ >= 0) readAvailable(outFd_, output_);
    if (errFd_ >= 0) readAvailable(errFd_, errors_);
}

int ChildProgram::wait(int timeoutMs) {
    if (pid_ <= 0) return -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        // Drain the output as it comes, so the child never blocks on it.
        drain();
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) break;
        // On timeout, whatever output was drained so far is kept, and pid_ is cleared so that
        // later calls give -1.
        if (std::chrono::steady_clock::now() > end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            pid_ = -1;
            return -1;
        }
        usleep(5000);
    }
    // The rest, up to the end of both pipes.
    for (const auto& [fd, into] : {std::pair{outFd_, &output_}, std::pair{errFd_, &errors_}}) {
        char buffer[4096];
        ssize_t got = 0;
        while (fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0) into->append(buffer, static_cast<size_t>(got));
    }
    pid_ = -1;
    endingSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // Any end other than a normal exit, such as death by a signal, gives -2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

}  // namespace backendtest
