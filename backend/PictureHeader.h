// PictureHeader.h — what a picture's load reads: the size its header
// declares (PictureSize.h, within the limits a decode would take) and
// whether the file is whole (a PNG ends with its end chunk, a JPEG with its
// end marker), so that a picture loads without being decoded and a file cut
// short still loads as none.
#pragma once

#include <SDL.h>

namespace lime {

// False when the file is neither a PNG nor a JPEG, its size is beyond the
// limits, or it is cut short. Leaves the file's position where it found it.
bool readPictureHeader(SDL_RWops* file, int* width, int* height);

}  // namespace lime
