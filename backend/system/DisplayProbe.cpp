// DisplayProbe.cpp — a connection of its own through xcb, the library Xlib
// itself connects with: the same reading of the display's name, the same
// sockets and the same authorisation as SDL's connection will have. xcb's
// connect returns once the server's setup reply has come; it runs on a
// thread of its own, waited for up to the limit. A thread held by a
// display that never answers is left behind: the program gives up its
// start and ends (should the answer come after all, the thread closes
// the connection).
#include "backend/system/DisplayProbe.h"

#include <xcb/xcb.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace lime {

struct DisplayProbe::Connection {
    std::mutex lock;
    std::condition_variable done;
    // Set once the server has answered (xcb's connect never gives null).
    xcb_connection_t* xcb = nullptr;
    // The probe is over: a connection that comes now is closed at once.
    bool over = false;
};

DisplayProbe::DisplayProbe(const std::string& name, std::chrono::milliseconds limit)
    : connection_(std::make_shared<Connection>()) {
    std::thread([connection = connection_, name] {
        xcb_connection_t* xcb = xcb_connect(name.c_str(), nullptr);
        {
            std::lock_guard<std::mutex> hold(connection->lock);
            if (!connection->over) std::swap(connection->xcb, xcb);
        }
        connection->done.notify_one();
        if (xcb != nullptr) xcb_disconnect(xcb);
    }).detach();
    std::unique_lock<std::mutex> hold(connection_->lock);
    answered_ = connection_->done.wait_for(hold, limit, [this] { return connection_->xcb != nullptr; });
}

DisplayProbe::~DisplayProbe() {
    xcb_connection_t* xcb = nullptr;
    {
        std::lock_guard<std::mutex> hold(connection_->lock);
        connection_->over = true;
        std::swap(connection_->xcb, xcb);
    }
    if (xcb != nullptr) xcb_disconnect(xcb);
}

}  // namespace lime
