// PictureSize.h — a picture's size read from its header, before anything is
// decoded: a few hundred bytes can claim 40000 x 40000 pixels, and the
// decoder would reserve gigabytes for them before finding out.
#pragma once

#include <SDL.h>

namespace lime {

// The largest picture lime.ndll decodes: no side longer than a texture's
// (16384 on today's GPUs and on Mesa's llvmpipe) and no more than 64 Mi
// pixels (256 MiB once decoded).
constexpr int kMaxPictureSide = 16384;
constexpr long long kMaxPicturePixels = 64LL * 1024 * 1024;

// The width and height a PNG or JPEG header gives, read from the stream's
// current position, which is restored; false when the stream holds neither
// or its header is broken.
bool pictureSize(SDL_RWops* stream, int* width, int* height);

// True when the stream holds a PNG or JPEG whose size is within the limits;
// the size read is given back where asked for.
bool pictureFits(SDL_RWops* stream, int* width = nullptr, int* height = nullptr);

}  // namespace lime
