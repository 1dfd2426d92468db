/*
 * Implements the transform and size queries of display objects over a single matrix. Scale and
 * rotation are worked out of the matrix on first read and kept in mutable fields until setMatrix
 * clears the flag. The setters rebuild a, b, c and d from those kept values, so each set value
 * reads back as given and tx and ty are untouched. A transform change drops this object's box and
 * tells the parent that its content changed, which drops the kept boxes all the way up. Width and
 * height are measured again only when next asked for.
 */
#include "platform/display/DisplayObject.h"

#include <cmath>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

namespace platform {

Matrix Transform::matrix() const { return owner_->matrix(); }

void Transform::setMatrix(const Matrix& matrix) const { owner_->setMatrix(matrix); }

DisplayObject::DisplayObject() = default;

DisplayObject::~DisplayObject() = default;

void DisplayObject::cacheScaleAndRotation() const {
    if (cacheValid_) return;
    // The scales are the lengths of the matrix columns and the rotation is the angle of the x
    // axis. For a=0, b=2 (turned 90°, scale 2) this gives scaleX 2 and rotation atan2(2, 0) = π/2.
    scaleX_ = std::sqrt(matrix_.a * matrix_.a + matrix_.b * matrix_.b);
    scaleY_ = std::sqrt(matrix_.c * matrix_.c + matrix_.d * matrix_.d);
    rotation_ = std::atan2(matrix_.b, matrix_.a);
    cacheValid_ = true;
}

double DisplayObject::scaleX() const {
    cacheScaleAndRotation();
    return scaleX_;
}

double DisplayObject::scaleY() const {
    cacheScaleAndRotation();
    return scaleY_;
}

double DisplayObject::rotation() const {
    cacheScaleAndRotation();
    // Kept in radians and turned into degrees on every read.
    return rotation_ * 180.0 / M_PI;
}

void DisplayObject::setScaleX(double scale) {
    cacheScaleAndRotation();
    scaleX_ = scale;
    // Rebuilt from the kept rotation, so the object keeps its angle and only the length of its x
    // axis changes.
    matrix_.a = scale * std::cos(rotation_);
    matrix_.b = scale * std::sin(rotation_);
    transformChanged();
}

void DisplayObject::setScaleY(double scale) {
    cacheScaleAndRotation();
    scaleY_ = scale;
    matrix_.c = -scale * std::sin(rotation_);
    matrix_.d = scale * std::cos(rotation_);
    transformChanged();
}

void DisplayObject::setRotation(double degrees) {
    cacheScaleAndRotation();
    // Both axes are rebuilt from the kept scales. With scaleX 2 and 90°, a becomes about 0 and b
    // becomes 2.
    rotation_ = degrees * M_PI / 180.0;
    const double cosR = std::cos(rotation_), sinR = std::sin(rotation_);
    matrix_.a = scaleX_ * cosR;
    matrix_.b = scaleX_ * sinR;
    matrix_.c = -scaleY_ * sinR;
    matrix_.d = scaleY_ * cosR;
    transformChanged();
}

void DisplayObject::setMatrix(const Matrix& matrix) {
    matrix_ = matrix;
    // The kept scale and rotation are left stale on purpose and worked out again from this matrix
    // on the next read.
    cacheValid_ = false;
    transformChanged();
}

void DisplayObject::transformChanged() {
    // Only the box after the matrix goes; the box in own units does not depend on the transform.
    bounds_.reset();
    // A container's box holds this object under its matrix.
    if (parent_ != nullptr) parent_->contentChanged();
}

void DisplayObject::contentChanged() const {
    // Every level up drops both boxes, because each container's box includes this object's
    // content.
    for (const DisplayObject* at = this; at != nullptr; at = at->parent_) {
        at->bounds_.reset();
        at->localBounds_.reset();
    }
}

const Bounds& DisplayObject::localBounds() const {
    // Measured under a default Matrix, so it is in the object's own units.
    if (!localBounds_) localBounds_ = contentBounds(Matrix());
    return *localBounds_;
}

double DisplayObject::width() const {
    if (!bounds_) bounds_ = contentBounds(matrix_);
    return bounds_->width();
}

double DisplayObject::height() const {
    if (!bounds_) bounds_ = contentBounds(matrix_);
    return bounds_->height();
}

void DisplayObject::setWidth(double width) {
    // A local width of 50 with setWidth(100) gives scaleX 2. A zero local width (nothing drawn)
    // leaves the scale as it is instead of dividing by zero.
    const double local = localBounds().width();
    if (local != 0.0) setScaleX(width / local);
}

void DisplayObject::setHeight(double height) {
    const double local = localBounds().height();
    if (local != 0.0) setScaleY(height / local);
}

std::shared_ptr<Stage> DisplayObject::get_stage() const {
    // Climbs to the root. Only a root that is a Stage yields a stage, so a detached subtree gets
    // null.
    const DisplayObject* top = this;
    while (top->parent_ != nullptr) top = top->parent_;
    if (auto stage = dynamic_cast<const Stage*>(top)) return stage->get_stage();
    return nullptr;
}

// The base counts only its own content; containers add their children.
Bounds DisplayObject::contentBounds(const Matrix& toTarget) const { return ownBounds(toTarget); }

Bounds DisplayObject::ownBounds(const Matrix&) const { return Bounds(); }

bool DisplayObject::hitTestOwnContent(double, double) const { return false; }

void DisplayObject::renderOwnContent(RenderContext&, const Matrix&, double) const {}

}  // namespace platform
