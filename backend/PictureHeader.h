// PictureHeader.h — the size a PNG or JPEG file declares, read from its
// first bytes, so that a picture loads without being decoded. A file that
// is cut short (a PNG without its end chunk, a JPEG without its end
// marker) declares nothing.
#pragma once

#include <SDL.h>

namespace lime {

// False when the file is neither a PNG nor a JPEG, declares no size or is
// cut short. Leaves the file's position where it found it.
bool readPictureHeader(SDL_RWops* file, int* width, int* height);

}  // namespace lime
