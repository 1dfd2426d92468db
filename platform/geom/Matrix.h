// Matrix.h — a 2-D affine transform. A point (x, y) maps to
// (a*x + c*y + tx, b*x + d*y + ty); y grows downward, so a positive angle
// turns clockwise on screen.
#pragma once

#include "platform/geom/Point.h"

namespace platform {

class Matrix {
public:
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    Matrix() = default;
    Matrix(double ma, double mb, double mc, double md, double mtx, double mty)
        : a(ma), b(mb), c(mc), d(md), tx(mtx), ty(mty) {}

    // Follows the current transform with a rotation by `angle` radians.
    void rotate(double angle);
    // Follows the current transform with a scaling.
    void scale(double sx, double sy);
    // Follows the current transform with a translation.
    void translate(double dx, double dy);
    // Follows this transform with `other`: this = other * this.
    void concat(const Matrix& other);
    void identity() { *this = Matrix(); }
    // False, and the matrix unchanged, when it cannot be inverted.
    bool invert();

    Point transformPoint(const Point& p) const {
        return Point(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty);
    }

    bool operator==(const Matrix&) const = default;
};

}  // namespace platform
