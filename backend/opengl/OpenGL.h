// OpenGL.h — what opengl/ offers the other folders of lime.ndll: the
// drawing path on SDL's accelerated renderer (Renderer.cpp), OpenGL where
// there is graphics hardware, its fills cut into triangles by GLU's
// tessellator (Tessellator.h).
#pragma once

#include <SDL.h>

#include "backend/Backend.h"

namespace lime {

const DrawingPath& rendererPath();

// What the path made of a shape, a picture or a text, dropped when it
// changes or goes.
void forgetRendererShape(Shape& shape);
void forgetRendererPicture(Picture& picture);
void forgetRendererText(TextBlock& text);

// The path's SDL renderer and its name, for the benchmark and the tests.
SDL_Renderer* renderer();
const char* rendererName();

// How far a frame on the path goes: shown (always, but in the benchmark),
// handed to SDL without being drawn, or kept on our side alone.
enum class FrameOutput { Show, QueueOnly, Nothing };
void setFrameOutput(FrameOutput output);

}  // namespace lime
