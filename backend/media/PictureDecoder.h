// PictureDecoder.h — a picture file's pixels. PNGs are read by libpng
// (PngDecoder.h), JPEGs by libjpeg (JpegDecoder.h), each with handlers of
// our own: the libraries' usual ones print on standard error.
#pragma once

#include <SDL.h>

#include <string>

namespace lime {

// The pixels of the PNG or JPEG at `path` as a new ARGB8888 surface, its
// size checked against the limits again (the file may have changed since
// its load). Throws std::runtime_error saying why when there are none.
// When only some of the file decoded (a JPEG cut short or corrupt), the
// surface shows what did and `damage` says why; else it is left empty.
// Any thread.
SDL_Surface* decodePictureFile(const char* path, std::string& damage);

}  // namespace lime
