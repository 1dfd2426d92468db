// MouseEvent.h — a mouse button event at stage coordinates. A new event made
// with only its type lies at (0, 0).
#pragma once

#include "platform/events/Event.h"

namespace platform {

class MouseEvent : public Event {
public:
    static inline const std::string CLICK = "click";
    static inline const std::string MOUSE_DOWN = "mouseDown";
    static inline const std::string MOUSE_UP = "mouseUp";

    explicit MouseEvent(std::string type, double stageX = 0.0, double stageY = 0.0)
        : Event(std::move(type), true, false), stageX_(stageX), stageY_(stageY) {}

    double stageX() const { return stageX_; }
    double stageY() const { return stageY_; }

private:
    double stageX_;
    double stageY_;
};

}  // namespace platform
