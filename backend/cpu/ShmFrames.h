// ShmFrames.h — where the CPU path draws on X11: three images in memory
// shared with the X server, shown in turn. A frame is drawn into one while
// the server may still be copying the others to the screen, so showing a
// frame does not wait for the copy. Displays without shared memory (a remote
// X server, another video driver) have none: the CPU path then draws into
// SDL's window surface.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace lime {

// The pixels of the frame being drawn: 32-bit xRGB, rows top down.
struct FramePixels {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // bytes per row
};

// Takes over showing the window's frames; false when the display cannot.
bool openShmFrames(SDL_Window* window);
void closeShmFrames();
// The image to draw the next frame into, of the window's size; waits only
// while the server is still copying that image's previous frame.
bool nextShmFrame(int width, int height, FramePixels* out);
// Hands the frame drawn into the last image given to the server.
void showShmFrame();

}  // namespace lime
