// PictureDecoding.h — a picture file's pixels. PNGs are read by libpng
// with handlers of our own (PngDecoder.h): libpng's usual ones print on
// standard error. JPEGs by SDL2_image (ImageLibrary.h), whose JPEG reader
// prints nothing.
#pragma once

#include <SDL.h>

namespace lime {

// The pixels of the PNG or JPEG at `path` as a new ARGB8888 surface, its
// size checked against the limits again (the file may have changed since
// its load). Throws std::runtime_error saying why when there are none.
// Any thread.
SDL_Surface* decodePictureFile(const char* path);

}  // namespace lime
