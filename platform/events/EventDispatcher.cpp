/*
 * Keeps listeners per event type in copy-on-write lists so each dispatch walks a stable snapshot.
 * dispatchEvent holds a shared reference to the live list while it calls listeners. Adds and
 * removes go through Slot::editable, which copies the list whenever such a reference exists, so
 * edits made by listeners land in a list the running loop never sees.
 */
#include "platform/events/EventDispatcher.h"

#include <algorithm>
#include <utility>

namespace platform {

// A use count of 1 means only the slot holds the list, so it is edited in place. Otherwise the
// spare, or a new list if the spare is also held, receives a copy and becomes live; the old list
// lives on for its walkers.
EventDispatcher::List& EventDispatcher::Slot::editable() {
    if (live.use_count() == 1) return *live;
    if (!spare || spare.use_count() != 1) spare = std::make_shared<List>();
    *spare = *live;
    std::swap(live, spare);
    return *live;
}

void EventDispatcher::addEventListener(const std::string& type, Listener listener, bool,
                                       int priority, bool) {
    auto found = listeners_.find(type);
    if (found == listeners_.end()) found = listeners_.emplace(type, Slot{}).first;
    Slot& slot = found->second;
    for (const Entry& entry : *slot.live) {
        // Duplicates are found with Listener::operator== against the live list, before any copy is
        // made.
        if (entry.listener == listener) return;
    }
    List& list = slot.editable();
    // The entry goes before the first one with strictly lower priority, so after all equal ones.
    // Example: with priorities [5, 0, 0], a new 0 goes last and a new 3 goes at index 1.
    auto at = std::find_if(list.begin(), list.end(),
                           [priority](const Entry& entry) { return entry.priority < priority; });
    list.insert(at, Entry{std::move(listener), priority});
}

void EventDispatcher::removeEventListener(const std::string& type, const Listener& listener,
                                          bool) {
    auto found = listeners_.find(type);
    if (found == listeners_.end()) return;
    Slot& slot = found->second;
    const List& current = *slot.live;
    auto at = std::find_if(current.begin(), current.end(),
                           [&listener](const Entry& entry) { return entry.listener == listener; });
    if (at == current.end()) return;
    // The position is kept as an index because editable() may swap in a copy, leaving the iterator
    // pointing into the old list.
    const auto index = at - current.begin();
    List& list = slot.editable();
    list.erase(list.begin() + index);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto found = listeners_.find(type);
    return found != listeners_.end() && !found->second.live->empty();
}

int EventDispatcher::listenerCount(const std::string& type) const {
    auto found = listeners_.find(type);
    return found == listeners_.end() ? 0 : static_cast<int>(found->second.live->size());
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // target is set only by the first dispatcher an event reaches; currentTarget is updated on
    // every dispatch.
    if (event.target_ == nullptr) event.target_ = this;
    event.currentTarget_ = this;
    auto found = listeners_.find(event.type());
    if (found == listeners_.end()) return !event.isDefaultPrevented();
    std::shared_ptr<const List> snapshot = found->second.live;
    for (const Entry& entry : *snapshot) {
        entry.listener(event);
        if (event.isImmediatePropagationStopped()) break;
    }
    return !event.isDefaultPrevented();
}

}  // namespace platform
