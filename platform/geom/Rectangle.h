// Rectangle.h — an axis-aligned box, and a growable bounds accumulator.
#pragma once

#include <algorithm>
#include <limits>

namespace platform {

struct Rectangle {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    Rectangle() = default;
    Rectangle(double rx, double ry, double w, double h) : x(rx), y(ry), width(w), height(h) {}

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    // Half-open: the right and bottom edges are outside, so Rectangle(0, 0, 10, 10) contains (0,
    // 0) but not (10, 5).
    bool contains(double px, double py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

// Grows to hold every point added; empty until the first one.
struct Bounds {
    // Starting at +infinity and -infinity makes the first add set both min and max to that point,
    // and makes min > max mean empty. A single point is not empty and has a width of 0.
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    bool empty() const { return minX > maxX; }
    void add(double x, double y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    void add(const Bounds& other) {
        // Skipping an empty box is needed: adding its +infinity minimum as a point would push maxX
        // and maxY to infinity.
        if (other.empty()) return;
        add(other.minX, other.minY);
        add(other.maxX, other.maxY);
    }
    double width() const { return empty() ? 0.0 : maxX - minX; }
    double height() const { return empty() ? 0.0 : maxY - minY; }
    Rectangle rect() const {
        return empty() ? Rectangle() : Rectangle(minX, minY, maxX - minX, maxY - minY);
    }
};

}  // namespace platform
