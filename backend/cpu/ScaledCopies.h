// ScaledCopies.h — the CPU path's copies of pictures at the size they are
// shown at. A picture stretched over the screen every frame (the game's
// background at full screen) is resampled once into a copy of that size,
// which each frame then only copies into place. One copy per picture, made
// for a draw that only scales and moves it by whole pixels; kept until the
// picture is drawn at another size or sampling, goes unused for a second,
// or goes itself. Pictures never change their pixels once decoded.
#pragma once

#include "backend/Backend.h"

namespace lime {

// A picture's copy and what it was made for (ScaledCopies.cpp).
struct ScaledCopy;

// Where a draw finds the picture's copy: the pattern over it, its top-left
// corner at the whole pixel (x, y) of the frame, and the size the picture
// takes there (the copy is that, rounded up).
struct ScaledDraw {
    cairo_pattern_t* pattern = nullptr;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// The copy to draw `picture` from at `m` with this sampling; false when
// the draw should go from the picture itself. A copy is made from `source`
// (the picture's pattern) once the same size was asked for in the frame
// before too and memory for it is mapped (on a thread of its own, in the
// meantime). `frameWidth` x `frameHeight` is the frame's size.
bool scaledDraw(Picture& picture, cairo_pattern_t* source, const Affine& m, bool smooth, int frameWidth,
                int frameHeight, ScaledDraw* draw);

// A frame is begun, or has ended: copies not drawn for a while are freed.
void beginScaledFrame();
void endScaledFrame();

// Frees every copy (the window closes), or the picture's (it goes).
void dropScaledCopies();
void forgetScaledCopy(Picture& picture);

}  // namespace lime
