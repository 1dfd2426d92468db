// ImageLibrary.cpp — SDL2_image's functions, found at run time.
#define LIME_LATE_NO_NAMES
#include "backend/ImageLibrary.h"

#include <thread>

#include "backend/LateLibrary.h"

namespace lime {

bool loadImageLibrary() {
    static const char* const names[] = {LIME_IMAGE_FUNCTIONS(LIME_LATE_NAME)};
    static const bool loaded = bindLate("libSDL2_image-2.0.so.0", names, lateTable<ImageLibrary>());
    return loaded;
}

const ImageLibrary& imageLibrary() { return lateTable<ImageLibrary>(); }

void loadImageLibrarySoon() {
    // The thread only loads: it ends within milliseconds and touches nothing else.
    static const bool started = [] {
        std::thread([] { loadImageLibrary(); }).detach();
        return true;
    }();
    (void)started;
}

}  // namespace lime
