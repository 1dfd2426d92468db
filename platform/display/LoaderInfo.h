// LoaderInfo.h — what the loader knows of a root container; here, the
// dispatcher of uncaught failures that the platform's failure path uses.
#pragma once

#include <memory>

#include "platform/events/EventDispatcher.h"

namespace platform {

class LoaderInfo {
public:
    // A fresh loader info with its own dispatcher of uncaught-error events.
    // There is no loader in this platform; the argument is kept for callers.
    static std::shared_ptr<LoaderInfo> create(std::nullptr_t loader = nullptr);

    EventDispatcher& uncaughtErrorEvents() { return uncaughtErrorEvents_; }

private:
    EventDispatcher uncaughtErrorEvents_;
};

}  // namespace platform
