// DisplayRelay.cpp — one thread polls the listener and every pair of
// sockets: what the program writes goes to the server at once; what the
// server writes waits in a queue until its time has come.
#include "tests/backend/DisplayRelay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <list>
#include <vector>

#include "tests/backend/SilentDisplay.h"

namespace backendtest {

namespace {

using Clock = std::chrono::steady_clock;

struct Piece {
    Clock::time_point due;
    std::string bytes;
};

// One program's connection and the relay's own to the server.
struct Pair {
    int program = -1;
    int server = -1;
    std::string toServer;
    std::deque<Piece> toProgram;
    int answers = 0;  // pieces of the server's answers passed on

    ~Pair() {
        if (program >= 0) close(program);
        if (server >= 0) close(server);
    }
};

// A server's refusal of a connection: status 0 (failed), the reason's
// length, protocol 11.0, the reason's length in 4-byte units, the reason
// (24 bytes, a whole number of units).
const std::string kRefusal = [] {
    const std::string reason = "Authorization required.\n";
    std::string out = {0, static_cast<char>(reason.size()), 11, 0, 0, 0,
                       static_cast<char>(reason.size() / 4), 0};
    return out + reason;
}();

// Reads `count` bytes, waiting a second at the most.
bool readFully(int fd, char* into, size_t count) {
    for (size_t got = 0; got < count;) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 1000) <= 0) return false;
        const ssize_t n = read(fd, into + got, count - got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// Takes the program's setup request (its header, then the authorisation it
// names) and answers it with the refusal.
void refuseConnection(int fd) {
    char request[12];
    if (!readFully(fd, request, sizeof request)) return;
    const auto little16 = [&request](int at) {
        return static_cast<size_t>(static_cast<unsigned char>(request[at]) |
                                   static_cast<unsigned char>(request[at + 1]) << 8);
    };
    const auto padded = [](size_t n) { return (n + 3) / 4 * 4; };
    std::vector<char> authorisation(padded(little16(6)) + padded(little16(8)));
    if (!readFully(fd, authorisation.data(), authorisation.size())) return;
    (void)!write(fd, kRefusal.data(), kRefusal.size());
}

int connectTo(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
}

void nonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Writes what it can; false when the peer is gone.
bool writeSome(int fd, std::string& bytes) {
    const ssize_t wrote = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (wrote < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    bytes.erase(0, static_cast<size_t>(wrote));
    return true;
}

// Reads what there is; false at the end or on an error.
bool readSome(int fd, std::string& into) {
    char buffer[65536];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (got == 0) return false;
    into.append(buffer, static_cast<size_t>(got));
    return true;
}

}  // namespace

DisplayRelay::DisplayRelay(Behaviour behaviour) : behaviour_(behaviour) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] != ':') return;
    server_ = "/tmp/.X11-unix/X" + std::string(display + 1, std::strcspn(display + 1, "."));
    listener_ = listenAsDisplay(400, name_);
    if (listener_ < 0 || pipe2(wake_, O_CLOEXEC) != 0) {
        name_.clear();
        return;
    }
    thread_ = std::thread([this] { relay(); });
}

DisplayRelay::~DisplayRelay() {
    if (thread_.joinable()) {
        const char stop = 0;
        (void)!write(wake_[1], &stop, 1);
        thread_.join();
    }
    for (const int fd : {listener_, wake_[0], wake_[1]}) {
        if (fd >= 0) close(fd);
    }
}

void DisplayRelay::relay() {
    std::list<Pair> pairs;
    std::list<Pair> refused;
    for (;;) {
        std::vector<pollfd> polled = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        int timeout = -1;
        const auto now = Clock::now();
        for (Pair& pair : pairs) {
            const bool due = !pair.toProgram.empty() && pair.toProgram.front().due <= now;
            polled.push_back({pair.program, static_cast<short>(POLLIN | (due ? POLLOUT : 0)), 0});
            polled.push_back({pair.server, static_cast<short>(POLLIN | (pair.toServer.empty() ? 0 : POLLOUT)), 0});
            if (!pair.toProgram.empty() && !due) {
                const auto wait = std::chrono::ceil<std::chrono::milliseconds>(pair.toProgram.front().due - now);
                timeout = timeout < 0 ? static_cast<int>(wait.count()) : std::min(timeout, static_cast<int>(wait.count()));
            }
        }
        if (poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR) return;
        if (polled[0].revents != 0) return;
        size_t at = 2;
        for (auto pair = pairs.begin(); pair != pairs.end(); at += 2) {
            const short fromProgram = polled[at].revents;
            const short fromServer = polled[at + 1].revents;
            bool open = true;
            if (fromProgram & (POLLIN | POLLHUP | POLLERR)) open = readSome(pair->program, pair->toServer);
            if (open && (fromServer & (POLLIN | POLLHUP | POLLERR))) {
                std::string bytes;
                open = readSome(pair->server, bytes);
                if (!bytes.empty()) pair->toProgram.push_back({Clock::now() + behaviour_.delay, std::move(bytes)});
            }
            if (open && (fromServer & POLLOUT)) open = writeSome(pair->server, pair->toServer);
            if (open && (fromProgram & POLLOUT) && !pair->toProgram.empty()) {
                open = writeSome(pair->program, pair->toProgram.front().bytes);
                if (pair->toProgram.front().bytes.empty()) {
                    pair->toProgram.pop_front();
                    ++pair->answers;
                }
            }
            if (behaviour_.hangUpAfter > 0 && pair->answers >= behaviour_.hangUpAfter) open = false;
            pair = open ? std::next(pair) : pairs.erase(pair);
        }
        // After the pairs polled: a new one has no answers yet.
        if ((polled[1].revents & POLLIN) && behaviour_.refuse) {
            const int program = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (program >= 0) refuseConnection(program);
            // Closed with the relay: one closed with the request unread
            // would be reset, and the refusal lost.
            if (program >= 0) refused.emplace_back().program = program;
        } else if (polled[1].revents & POLLIN) {
            const int program = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = program >= 0 ? connectTo(server_) : -1;
            if (program >= 0 && server < 0) close(program);
            if (server >= 0) {
                nonBlocking(program);
                nonBlocking(server);
                Pair& pair = pairs.emplace_back();
                pair.program = program;
                pair.server = server;
            }
        }
    }
}

}  // namespace backendtest
