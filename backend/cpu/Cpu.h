// Cpu.h — what cpu/ offers the other folders of lime.ndll: the drawing path
// that draws with Cairo on the CPU straight into the window's pixels
// (CpuCanvas.cpp), in images shared with the X server (ShmFrames.h), a
// stretched picture from a copy at its size on screen (ScaledCopies.h).
#pragma once

#include "backend/Backend.h"

namespace lime {

const DrawingPath& cpuPath();

// What the path made of a shape, a picture or a text, dropped when it
// changes or goes.
void forgetCpuShape(Shape& shape);
void forgetCpuPicture(Picture& picture);
void forgetCpuText(TextBlock& text);
// Destroys a pattern of the path whose pixels may go with it.
void dropPattern(cairo_pattern_t*& pattern);

// Readies a decoded picture for the path, on any thread.
void prepareCpuPicture(Picture& picture);

}  // namespace lime
