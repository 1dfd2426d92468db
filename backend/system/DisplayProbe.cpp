// DisplayProbe.cpp — a connection of its own through xcb, the library Xlib
// itself connects with: the same reading of the display's name, the same
// sockets and the same authorisation as SDL's connection will have. xcb's
// connect returns once the server's setup reply has come; it runs on a
// thread of its own, waited for up to the limit. A thread held by a
// display that never answers is left behind: the program gives up its
// start and ends.
#include "backend/system/DisplayProbe.h"

#include <xcb/xcb.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace lime {

namespace {

struct Probe {
    std::mutex lock;
    std::condition_variable done;
    bool answered = false;
};

}  // namespace

bool displayAnswers(const std::string& name, std::chrono::milliseconds limit) {
    const auto probe = std::make_shared<Probe>();
    std::thread([probe, name] {
        xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
        xcb_disconnect(connection);
        {
            std::lock_guard<std::mutex> hold(probe->lock);
            probe->answered = true;
        }
        probe->done.notify_one();
    }).detach();
    std::unique_lock<std::mutex> hold(probe->lock);
    return probe->done.wait_for(hold, limit, [&probe] { return probe->answered; });
}

}  // namespace lime
