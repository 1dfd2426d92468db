// KeyboardEvent.h — a key pressed or released, with the platform's key code.
#pragma once

#include "platform/events/Event.h"

namespace platform {

// Keyboard events bubble and cannot be cancelled, since the constructor passes bubbles true and
// cancelable false to Event.
class KeyboardEvent : public Event {
public:
    static inline const std::string KEY_DOWN = "keyDown";
    static inline const std::string KEY_UP = "keyUp";

    // Modifier flags default to false and the key code to 0 when a caller gives only the type.
    KeyboardEvent(std::string type, int keyCode = 0, bool altKey = false, bool ctrlKey = false,
                  bool shiftKey = false)
        : Event(std::move(type), true, false),
          keyCode_(keyCode), altKey_(altKey), ctrlKey_(ctrlKey), shiftKey_(shiftKey) {}

    // The key code as given at construction, 0 when none was passed.
    int keyCode() const { return keyCode_; }
    bool altKey() const { return altKey_; }
    bool ctrlKey() const { return ctrlKey_; }
    bool shiftKey() const { return shiftKey_; }

private:
    int keyCode_;
    bool altKey_;
    bool ctrlKey_;
    bool shiftKey_;
};

}  // namespace platform
