// DisplayObject.h — anything that can sit in the display list.
//
// The transform is kept as a matrix. Scale and rotation are read from it and
// cached, so a value that was set reads back exactly; setting the scale keeps
// the rotation and the position, setting the matrix replaces all three.
// Opacity is stored as given, also outside 0..1; it is clamped only when drawn.
// The box around the drawn content is kept once measured, until the
// object's transform or what it (or anything in it) draws changes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/events/EventDispatcher.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class DisplayObject;
class DisplayObjectContainer;
class LoaderInfo;
class RenderContext;
class Stage;

// The transform of a display object: `matrix()` gives a copy, `setMatrix`
// replaces position, rotation and scale at once.
class Transform {
public:
    explicit Transform(DisplayObject* owner) : owner_(owner) {}
    Matrix matrix() const;
    void setMatrix(const Matrix& matrix) const;

private:
    DisplayObject* owner_;
};

class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    ~DisplayObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    double x() const { return matrix_.tx; }
    void setX(double x) {
        matrix_.tx = x;
        transformChanged();
    }
    double y() const { return matrix_.ty; }
    void setY(double y) {
        matrix_.ty = y;
        transformChanged();
    }

    // The length of the transformed x and y axes: the scale factor of a
    // uniformly scaled object, whatever its rotation.
    double scaleX() const;
    void setScaleX(double scale);
    double scaleY() const;
    void setScaleY(double scale);
    // Degrees, clockwise on screen.
    double rotation() const;
    void setRotation(double degrees);

    double alpha() const { return alpha_; }
    void setAlpha(double alpha) { alpha_ = alpha; }
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    // The size of the box around the drawn content (own and children's)
    // after this object's transform. Setting one stretches the object along
    // its own axis so that an unturned object gets exactly that size.
    double width() const;
    void setWidth(double width);
    double height() const;
    void setHeight(double height);

    Transform transform() { return Transform(this); }
    const Matrix& matrix() const { return matrix_; }
    void setMatrix(const Matrix& matrix);

    // The stage this object is on, or null. The virtual `get_stage` does the
    // work, so a subclass can see the stage some other way.
    std::shared_ptr<Stage> stage() const { return get_stage(); }
    virtual std::shared_ptr<Stage> get_stage() const;

    DisplayObjectContainer* parent() const { return parent_; }

    std::shared_ptr<LoaderInfo> loaderInfo() const { return loaderInfo_; }
    void setLoaderInfo(std::shared_ptr<LoaderInfo> info) { loaderInfo_ = std::move(info); }

    // The box around the drawn content in the coordinates that `toTarget`
    // maps this object's own units to.
    virtual Bounds contentBounds(const Matrix& toTarget) const;
    // Whether the object draws anything itself (not counting children).
    virtual bool hasOwnContent() const { return false; }
    // Whether a point in this object's own units lies on its own drawn content.
    virtual bool hitTestOwnContent(double x, double y) const;
    // Draws this object's own content with its concatenated matrix and opacity.
    virtual void renderOwnContent(RenderContext& context, const Matrix& world, double alpha) const;

protected:
    // The box around this object's own content after `toTarget`.
    virtual Bounds ownBounds(const Matrix& toTarget) const;
    // What this object draws changed (its own content or a child's): the
    // boxes kept for it and for its containers are out of date.
    void contentChanged() const;

private:
    friend class DisplayObjectContainer;

    void cacheScaleAndRotation() const;
    void transformChanged();
    // contentBounds in the object's own units, kept.
    const Bounds& localBounds() const;

    std::string name_;
    Matrix matrix_;
    mutable bool cacheValid_ = true;
    mutable double scaleX_ = 1.0;
    mutable double scaleY_ = 1.0;
    mutable double rotation_ = 0.0;  // radians
    double alpha_ = 1.0;
    bool visible_ = true;
    // The box after this object's own matrix (width, height) and in its own
    // units (setWidth, setHeight); none until measured.
    mutable std::optional<Bounds> bounds_;
    mutable std::optional<Bounds> localBounds_;
    DisplayObjectContainer* parent_ = nullptr;
    std::shared_ptr<LoaderInfo> loaderInfo_;
};

}  // namespace platform
