// DisplayRelay.h — a display over a slow link: a TCP listener on 127.0.0.1
// at an X display's port (6000 + N) that relays every connection to the
// test's own X server (startXServer first), passing on what the server
// says only after a delay, as a remote display does. It can also hang up
// on a connection after a number of answers, as a link that drops while
// the program starts, or refuse every connection as a server that wants
// an authorisation the program does not have.
#pragma once

#include <chrono>
#include <string>
#include <thread>

namespace backendtest {

class DisplayRelay {
public:
    struct Behaviour {
        // How long each piece of the server's answers is held.
        std::chrono::milliseconds delay{0};
        // Each connection is hung up on once this many pieces of the
        // server's answers have been passed on; 0: never.
        int hangUpAfter = 0;
        // Each connection is answered at once, by the relay, with a refusal
        // and its reason, and closed.
        bool refuse = false;
    };

    // Listens at the first free display number from 400 on and relays to
    // the display DISPLAY names (a local one, ":N").
    explicit DisplayRelay(Behaviour behaviour);
    ~DisplayRelay();
    DisplayRelay(const DisplayRelay&) = delete;
    DisplayRelay& operator=(const DisplayRelay&) = delete;

    // "127.0.0.1:N"; empty when no port could be had or there is no server.
    const std::string& name() const { return name_; }

private:
    void relay();

    Behaviour behaviour_;
    std::string server_;  // the server's socket path
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::string name_;
    std::thread thread_;
};

}  // namespace backendtest
