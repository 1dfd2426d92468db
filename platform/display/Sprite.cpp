#include "platform/display/Sprite.h"

#include "platform/render/RenderContext.h"

namespace platform {

Sprite::Sprite() : graphics_(std::make_shared<Graphics>()) {
    graphics_->setChangeListener([this] { contentChanged(); });
}

// The drawing may outlive the sprite (a pen holds it too).
Sprite::~Sprite() { graphics_->setChangeListener(nullptr); }

void Sprite::renderOwnContent(RenderContext& context, const Matrix& world, double alpha) const {
    context.drawGraphics(*graphics_, world, alpha);
}

}  // namespace platform
