// PngDecoder.h — a PNG's pixels as the file stores them, through libpng's
// full reading API: every colour type, depth and interlace, no gamma and
// no colour management (the game reads its pictures' pixels back as the
// numbers it wrote), libpng's errors and warnings kept off the terminal.
#pragma once

#include <SDL.h>

#include <cstdio>

#include "backend/media/PictureHeader.h"

namespace lime {

// The PNG in `file`, read from its start, as a new ARGB8888 surface of the
// size its header was checked at. Throws std::runtime_error saying why
// when libpng cannot read it ("cannot decode the PNG: <libpng's words>")
// or the size is no longer the one checked.
SDL_Surface* decodePng(std::FILE* file, const PictureSize& size);

}  // namespace lime
