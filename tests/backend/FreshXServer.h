// FreshXServer.h — an Xvfb of one test's own, as CI or xvfb-run starts one
// for a program: nothing of the tests connects to it unless a test does, so
// the program under test may be its first client and its only one. Such a
// server resets when its last client leaves (or, with -terminate, ends).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace backendtest {

class FreshXServer {
public:
    // Starts Xvfb with these flags ("-terminate", ...) and points DISPLAY at
    // it for as long as the object lives.
    explicit FreshXServer(const std::vector<std::string>& flags);
    ~FreshXServer();
    FreshXServer(const FreshXServer&) = delete;
    FreshXServer& operator=(const FreshXServer&) = delete;

    // ":N"; empty when it could not start.
    const std::string& name() const { return name_; }
    // Waits up to `timeoutMs` for `count` clients connected at once, counted
    // from the server's open sockets rather than by connecting; false when
    // the time runs out or the server ends first.
    bool waitForClients(int count, int timeoutMs);

private:
    int sockets() const;

    pid_t pid_ = -1;
    std::string name_;
    std::string previousDisplay_;
    int listening_ = 0;  // its sockets before any client came
};

}  // namespace backendtest
