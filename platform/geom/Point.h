// Point.h — a point or vector in some coordinate space.
#pragma once

namespace platform {

struct Point {
    double x = 0.0;
    double y = 0.0;

    Point() = default;
    Point(double px, double py) : x(px), y(py) {}
};

}  // namespace platform
