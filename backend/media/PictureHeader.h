// PictureHeader.h — what a picture's load reads, before anything is
// decoded: the size its header declares, within the limits a decode would
// take (a few hundred bytes can claim 40000 x 40000 pixels, and a decoder
// would reserve gigabytes for them before finding out), and whether the
// file is whole (a PNG ends with its end chunk, a JPEG with its end marker),
// so that a picture loads without being decoded and a file cut short still
// loads as none. The decoding reads the size again: the file may have
// changed since.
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

// The format and size of a whole file, for its load. Throws
// std::runtime_error saying why when the file is empty, neither a PNG nor a
// JPEG, of a size beyond the limits, or cut short. Leaves the file's
// position where it found it.
PictureSize readPictureHeader(SDL_RWops* file);

}  // namespace lime
