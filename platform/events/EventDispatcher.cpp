#include "platform/events/EventDispatcher.h"

#include <algorithm>

namespace platform {

void EventDispatcher::addEventListener(const std::string& type, Listener listener, bool,
                                       int priority, bool) {
    auto found = listeners_.find(type);
    auto list = std::make_shared<List>();
    if (found != listeners_.end()) {
        const List& old = *found->second;
        for (const Entry& entry : old) {
            if (entry.listener == listener) return;
        }
        *list = old;
    }
    auto at = std::find_if(list->begin(), list->end(),
                           [priority](const Entry& entry) { return entry.priority < priority; });
    list->insert(at, Entry{std::move(listener), priority});
    listeners_[type] = std::move(list);
}

void EventDispatcher::removeEventListener(const std::string& type, const Listener& listener,
                                          bool) {
    auto found = listeners_.find(type);
    if (found == listeners_.end()) return;
    const List& old = *found->second;
    auto at = std::find_if(old.begin(), old.end(),
                           [&listener](const Entry& entry) { return entry.listener == listener; });
    if (at == old.end()) return;
    if (old.size() == 1) {
        listeners_.erase(found);
        return;
    }
    auto list = std::make_shared<List>(old);
    list->erase(list->begin() + (at - old.begin()));
    found->second = std::move(list);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return listeners_.count(type) != 0;
}

int EventDispatcher::listenerCount(const std::string& type) const {
    auto found = listeners_.find(type);
    return found == listeners_.end() ? 0 : static_cast<int>(found->second->size());
}

bool EventDispatcher::dispatchEvent(Event& event) {
    if (event.target_ == nullptr) event.target_ = this;
    event.currentTarget_ = this;
    auto found = listeners_.find(event.type());
    if (found == listeners_.end()) return !event.isDefaultPrevented();
    std::shared_ptr<const List> snapshot = found->second;
    for (const Entry& entry : *snapshot) {
        entry.listener(event);
        if (event.isImmediatePropagationStopped()) break;
    }
    return !event.isDefaultPrevented();
}

}  // namespace platform
