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

enum class PictureFormat { Png, Jpeg };

struct PictureSize {
    PictureFormat format = PictureFormat::Png;
    int width = 0;
    int height = 0;
};

// The format and size a PNG or JPEG header gives, read from the stream's
// current position, which is restored. Throws std::runtime_error saying
// why when the stream holds neither, its header is broken or the size is
// not within the limits.
PictureSize pictureSize(SDL_RWops* stream);

}  // namespace lime
