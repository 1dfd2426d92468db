#include "platform/display/Sprite.h"

#include "platform/render/RenderContext.h"

namespace platform {

void Sprite::renderOwnContent(RenderContext& context, const Matrix& world, double alpha) const {
    context.drawGraphics(*graphics_, world, alpha);
}

}  // namespace platform
