/*
 * Implements the in-place operations of the affine transform. Each operation works out every new
 * coefficient from the old ones into locals and only then assigns them, because the formulas read
 * coefficients that would otherwise already be overwritten (c1 reads d, for example). rotate,
 * scale and concat all act on the translation too, so a transform already built is carried along
 * by the new step rather than pinned in place.
 */
#include "platform/geom/Matrix.h"

#include <cmath>

namespace platform {

// Rotating the identity by pi/2 gives a=0, b=1, c=-1, d=0, so the point (1, 0) maps to (0, 1), one
// unit down the screen, which is a clockwise turn.
void Matrix::rotate(double angle) {
    const double cosA = std::cos(angle);
    const double sinA = std::sin(angle);
    const double a1 = a * cosA - b * sinA;
    const double b1 = a * sinA + b * cosA;
    const double c1 = c * cosA - d * sinA;
    const double d1 = c * sinA + d * cosA;
    const double tx1 = tx * cosA - ty * sinA;
    const double ty1 = tx * sinA + ty * cosA;
    a = a1;
    b = b1;
    c = c1;
    d = d1;
    tx = tx1;
    ty = ty1;
}

// The translation is scaled as well, so an offset already applied is scaled about the origin:
// (1,0,0,1,10,5) scaled by 2 and 3 becomes (2,0,0,3,20,15).
void Matrix::scale(double sx, double sy) {
    a *= sx;
    c *= sx;
    tx *= sx;
    b *= sy;
    d *= sy;
    ty *= sy;
}

void Matrix::translate(double dx, double dy) {
    tx += dx;
    ty += dy;
}

void Matrix::concat(const Matrix& m) {
    const double a1 = a * m.a + b * m.c;
    const double b1 = a * m.b + b * m.d;
    const double c1 = c * m.a + d * m.c;
    const double d1 = c * m.b + d * m.d;
    const double tx1 = tx * m.a + ty * m.c + m.tx;
    const double ty1 = tx * m.b + ty * m.d + m.ty;
    a = a1;
    b = b1;
    c = c1;
    d = d1;
    tx = tx1;
    ty = ty1;
}

// The determinant is checked before any field changes, which is what leaves a singular, infinite
// or NaN matrix untouched. Example: (2,0,0,2,10,0) inverts to (0.5,0,0,0.5,-5,0).
bool Matrix::invert() {
    const double det = a * d - b * c;
    if (det == 0.0 || !std::isfinite(det)) return false;
    const double a1 = d / det;
    const double b1 = -b / det;
    const double c1 = -c / det;
    const double d1 = a / det;
    const double tx1 = -(a1 * tx + c1 * ty);
    const double ty1 = -(b1 * tx + d1 * ty);
    a = a1;
    b = b1;
    c = c1;
    d = d1;
    tx = tx1;
    ty = ty1;
    return true;
}

}  // namespace platform
