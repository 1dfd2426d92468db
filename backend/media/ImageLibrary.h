// ImageLibrary.h — SDL2_image, loaded late (see LateLibrary.h): a picture
// loads from its header alone, so the library is needed only to decode a
// JPEG, and it is loaded on a thread of its own from the first load on.
// Images.cpp calls the IMG_* functions as usual.
#pragma once

#include <SDL_image.h>

#include <string>

#define LIME_IMAGE_FUNCTIONS(X) X(IMG_Init) X(IMG_LoadJPG_RW)

namespace lime {

struct ImageLibrary {
#define LIME_LATE_FIELD(name) decltype(&::name) name = nullptr;
    LIME_IMAGE_FUNCTIONS(LIME_LATE_FIELD)
#undef LIME_LATE_FIELD
};

// Loads the library once; false when it cannot. Call it before any IMG_*
// function, on any thread.
bool loadImageLibrary();
const ImageLibrary& imageLibrary();
// Why it could not be loaded (the dynamic loader's words), once
// loadImageLibrary has said false.
const std::string& imageLibraryError();
// Starts loading it on a thread of its own, once.
void loadImageLibrarySoon();

}  // namespace lime

#ifndef LIME_LATE_NO_NAMES
#define IMG_Init (::lime::imageLibrary().IMG_Init)
#define IMG_LoadJPG_RW (::lime::imageLibrary().IMG_LoadJPG_RW)
#endif
