// SilentDisplay.cpp — bind, listen, accept; nothing is ever written.
#include "tests/backend/SilentDisplay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace backendtest {

// Tries display numbers first to first+99 with a fresh socket each time, closing any that fails to
// bind or listen; from 300 that means ports 6300 to 6399.
int listenAsDisplay(int first, std::string& name) {
    for (int number = first; number < first + 100; ++number) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A failed socket() ends the search at once with -1 instead of trying the next number.
        if (fd < 0) return -1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(6000 + number));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 16) == 0) {
            name = "127.0.0.1:" + std::to_string(number);
            return fd;
        }
        close(fd);
    }
    return -1;
}

// When no port can be had, listener_ stays -1 and name_ stays empty.
SilentDisplay::SilentDisplay() { listener_ = listenAsDisplay(300, name_); }

SilentDisplay::~SilentDisplay() {
    for (const int fd : connections_) close(fd);
    if (listener_ >= 0) close(listener_);
}

bool SilentDisplay::waitForConnection(int timeoutMs) {
    pollfd waiting{listener_, POLLIN, 0};
    // The negative check comes first, so poll never runs without a listener; a timeout or poll
    // error both give false.
    if (listener_ < 0 || poll(&waiting, 1, timeoutMs) <= 0) return false;
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return false;
    // Kept open, never read or written, until the destructor closes it.
    connections_.push_back(fd);
    return true;
}

}  // namespace backendtest
