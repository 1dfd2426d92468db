// Sprite.h — a container with vector drawing of its own.
#pragma once

#include <memory>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"

namespace platform {

class Sprite : public DisplayObjectContainer {
public:
    Sprite();
    ~Sprite() override;

    const std::shared_ptr<Graphics>& graphics() const { return graphics_; }

    bool hasOwnContent() const override { return !graphics_->empty(); }
    bool hitTestOwnContent(double x, double y) const override { return graphics_->hitTest(x, y); }
    void renderOwnContent(RenderContext& context, const Matrix& world, double alpha) const override;

protected:
    Bounds ownBounds(const Matrix& toTarget) const override { return graphics_->bounds(toTarget); }

private:
    std::shared_ptr<Graphics> graphics_;
};

// A sprite with a timeline; the root container is one.
class MovieClip : public Sprite {};

}  // namespace platform
