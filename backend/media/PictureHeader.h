// PictureHeader.h — what a picture's load reads: the size its header
// declares (PictureSize.h, within the limits a decode would take) and
// whether the file is whole (a PNG ends with its end chunk, a JPEG with its
// end marker), so that a picture loads without being decoded and a file cut
// short still loads as none.
#pragma once

#include <SDL.h>

#include "backend/media/PictureSize.h"

namespace lime {

// Throws std::runtime_error saying why when the file is empty, neither a
// PNG nor a JPEG, of a size beyond the limits, or cut short. Leaves the
// file's position where it found it.
PictureSize readPictureHeader(SDL_RWops* file);

}  // namespace lime
