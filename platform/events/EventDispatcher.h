// EventDispatcher.h — listeners by event type, and dispatch.
//
// A dispatch walks the list of listeners that was registered when it began:
// a listener added during a dispatch first runs at the next one, and one
// removed during a dispatch still runs in it. Adding a listener that is
// already registered for the type, or removing one that is not, does nothing.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/events/Event.h"
#include "platform/events/Listener.h"

namespace platform {

class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    // Higher priorities run first; equal priorities in the order of adding.
    // There is no capture phase; `useCapture` and `useWeakReference` are
    // accepted for the callers' sake and change nothing.
    void addEventListener(const std::string& type, Listener listener, bool useCapture = false,
                          int priority = 0, bool useWeakReference = false);
    void removeEventListener(const std::string& type, const Listener& listener,
                             bool useCapture = false);
    bool hasEventListener(const std::string& type) const;
    // How many listeners the type has now.
    int listenerCount(const std::string& type) const;

    // Sends the event to this dispatcher's listeners of its type. Returns
    // false when a listener prevented the default action.
    virtual bool dispatchEvent(Event& event);

private:
    struct Entry {
        Listener listener;
        int priority;
    };
    using List = std::vector<Entry>;

    // A running dispatch holds the list it took. An edit changes the list
    // in place when nobody walks it, and otherwise a copy made in the
    // spare, which trades places with it: the walk keeps its list, and a
    // handler that swaps listeners every few frames costs nothing.
    struct Slot {
        std::shared_ptr<List> live = std::make_shared<List>();
        std::shared_ptr<List> spare;
        List& editable();
    };
    // A type keeps its slot once it has had a listener, though it may be
    // empty now.
    std::unordered_map<std::string, Slot> listeners_;
};

}  // namespace platform
