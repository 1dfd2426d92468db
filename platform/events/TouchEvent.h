// TouchEvent.h and the accelerometer event: argument types of input handlers
// that the platform can deliver on touch devices. The desktop back end sends
// neither.
#pragma once

#include "platform/events/Event.h"

namespace platform {

class TouchEvent : public Event {
public:
    static inline const std::string TOUCH_BEGIN = "touchBegin";

    explicit TouchEvent(std::string type, double stageX = 0.0, double stageY = 0.0)
        : Event(std::move(type), true, false), stageX_(stageX), stageY_(stageY) {}

    double stageX() const { return stageX_; }
    double stageY() const { return stageY_; }

private:
    double stageX_;
    double stageY_;
};

class AccelerometerEvent : public Event {
public:
    static inline const std::string UPDATE = "update";

    AccelerometerEvent(std::string type, double x = 0.0, double y = 0.0, double z = 0.0)
        : Event(std::move(type)), x_(x), y_(y), z_(z) {}

    double accelerationX() const { return x_; }
    double accelerationY() const { return y_; }
    double accelerationZ() const { return z_; }

private:
    double x_, y_, z_;
};

}  // namespace platform
