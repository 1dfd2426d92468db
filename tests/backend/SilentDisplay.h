// SilentDisplay.h — a display that takes connections and never answers:
// a TCP listener on 127.0.0.1 at an X display's port (6000 + N), what a
// program meets behind a server that hangs or a port something else holds.
#pragma once

#include <string>
#include <vector>

namespace backendtest {

// Listens on 127.0.0.1 at the port of the first free X display number from
// `first` on (a hundred are tried): the listening socket, with the display's
// name in `name`, or -1.
int listenAsDisplay(int first, std::string& name);

class SilentDisplay {
public:
    // Listens at the first free display number from 300 on.
    SilentDisplay();
    ~SilentDisplay();
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;

    // "127.0.0.1:N"; empty when no port could be had.
    const std::string& name() const { return name_; }
    // Waits for a program to connect and keeps the connection, unanswered.
    bool waitForConnection(int timeoutMs);

private:
    int listener_ = -1;
    std::vector<int> connections_;
    std::string name_;
};

}  // namespace backendtest
