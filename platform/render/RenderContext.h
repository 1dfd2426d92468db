// RenderContext.h — the front end of drawing: walks the display list,
// concatenates transforms and opacities, and submits each object's content
// to the back end. Shapes are sent to the back end only when they changed;
// per frame only handles, matrices and opacities cross.
#pragma once

#include "platform/geom/Matrix.h"

namespace platform {

class BitmapData;
class DisplayObject;
class Graphics;
class Stage;

class RenderContext {
public:
    // Draws one frame of the stage: clear to its colour, the list bottom to top, present.
    static void renderStage(const Stage& stage);

    void drawGraphics(const Graphics& graphics, const Matrix& world, double alpha);
    void drawBitmap(const BitmapData& bitmap, const Matrix& world, double alpha, bool smoothing);
    void drawText(void* textHandle, const Matrix& world, double alpha);

    // Objects submitted in the frame being drawn.
    int submitted() const { return submitted_; }

private:
    void walk(const DisplayObject& object, const Matrix& parentWorld, double parentAlpha);

    int submitted_ = 0;
};

}  // namespace platform
