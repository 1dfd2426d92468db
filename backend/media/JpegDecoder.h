// JpegDecoder.h — a JPEG's pixels through libjpeg(-turbo)'s own API: grey,
// YCbCr and RGB files as RGB, CMYK and YCCK ones converted from their ink
// (Adobe's inverted values where its marker says so), libjpeg's errors and
// warnings kept off the terminal.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <string>

#include "backend/media/PictureHeader.h"

namespace lime {

// The JPEG in `file`, read from its start, as a new ARGB8888 surface of the
// size its header was checked at. A file libjpeg warned about (cut short,
// corrupt data) still gives what decoded, with `damage` set to libjpeg's
// first warning; otherwise `damage` is left empty. Throws
// std::runtime_error saying why when there are no pixels ("cannot decode
// the JPEG: <libjpeg's words>") or the size is no longer the one checked.
SDL_Surface* decodeJpeg(std::FILE* file, const PictureSize& size, std::string& damage);

}  // namespace lime
