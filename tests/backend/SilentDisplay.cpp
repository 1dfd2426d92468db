// SilentDisplay.cpp — bind, listen, accept; nothing is ever written.
#include "tests/backend/SilentDisplay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace backendtest {

SilentDisplay::SilentDisplay() {
    for (int number = 300; number < 400 && name_.empty(); ++number) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(6000 + number));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 4) == 0) {
            listener_ = fd;
            name_ = "127.0.0.1:" + std::to_string(number);
        } else {
            close(fd);
        }
    }
}

SilentDisplay::~SilentDisplay() {
    for (const int fd : connections_) close(fd);
    if (listener_ >= 0) close(listener_);
}

bool SilentDisplay::waitForConnection(int timeoutMs) {
    pollfd waiting{listener_, POLLIN, 0};
    if (listener_ < 0 || poll(&waiting, 1, timeoutMs) <= 0) return false;
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return false;
    connections_.push_back(fd);
    return true;
}

}  // namespace backendtest
