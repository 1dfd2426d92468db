// Event.h — the base event: a type text, a target, and the default action.
#pragma once

#include <string>

namespace platform {

class EventDispatcher;

class Event {
public:
    static inline const std::string ENTER_FRAME = "enterFrame";
    static inline const std::string ADDED_TO_STAGE = "addedToStage";
    static inline const std::string RESIZE = "resize";
    static inline const std::string CHANGE = "change";
    static inline const std::string COMPLETE = "complete";
    static inline const std::string SOUND_COMPLETE = "soundComplete";

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false);
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }

    // The dispatcher the event was sent to, and the one whose listeners run now.
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }

    void preventDefault() { defaultPrevented_ = true; }
    bool isDefaultPrevented() const { return defaultPrevented_; }

    // Stops the remaining listeners of the running dispatch.
    void stopImmediatePropagation() { immediateStopped_ = true; }
    bool isImmediatePropagationStopped() const { return immediateStopped_; }

private:
    friend class EventDispatcher;

    std::string type_;
    bool bubbles_;
    bool cancelable_;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool defaultPrevented_ = false;
    bool immediateStopped_ = false;
};

class IOErrorEvent : public Event {
public:
    static inline const std::string IO_ERROR = "ioError";

    IOErrorEvent(std::string type, std::string text) : Event(std::move(type)), text_(std::move(text)) {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace platform
