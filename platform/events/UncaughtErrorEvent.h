// UncaughtErrorEvent.h — sent through LoaderInfo::uncaughtErrorEvents() when a
// failure escapes a platform callback. A listener that calls preventDefault()
// keeps the process alive.
#pragma once

#include "platform/events/Event.h"

namespace platform {

class UncaughtErrorEvent : public Event {
public:
    static inline const std::string UNCAUGHT_ERROR = "uncaughtError";

    explicit UncaughtErrorEvent(std::string errorText)
        : Event(UNCAUGHT_ERROR, true, true), error_(std::move(errorText)) {}

    // The failure's text.
    const std::string& error() const { return error_; }

private:
    std::string error_;
};

}  // namespace platform
