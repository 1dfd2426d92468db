/*
 * Gives each listener built from a closure its own id from a running counter, so equality matches
 * only that listener; listeners without an id compare by object, method type and method bytes.
 */
#include "platform/events/Listener.h"

#include <utility>

namespace platform {

namespace {
std::uint64_t nextClosureId = 1;
}

Listener::Listener(std::function<void(Event&)> closure)
    : closureId_(nextClosureId++), call_(std::move(closure)) {}

bool Listener::operator==(const Listener& other) const {
    if (closureId_ != 0 || other.closureId_ != 0) return closureId_ == other.closureId_;
    return object_ == other.object_ && *methodType_ == *other.methodType_ &&
           methodBytes_ == other.methodBytes_;
}

}  // namespace platform
