// ImageLibrary.cpp — SDL2_image's functions, found at run time.
#define LIME_LATE_NO_NAMES
#include "backend/media/ImageLibrary.h"

#include <dlfcn.h>

#include <thread>

#include "backend/system/LateLibrary.h"

namespace lime {

namespace {

std::string& loadError() {
    static std::string* error = new std::string();
    return *error;
}

}  // namespace

bool loadImageLibrary() {
    static const char* const names[] = {LIME_IMAGE_FUNCTIONS(LIME_LATE_NAME)};
    // Written once, before the first caller goes on: read without a lock after.
    static const bool loaded = [] {
        if (bindLate("libSDL2_image-2.0.so.0", names, lateTable<ImageLibrary>())) return true;
        // The same thread's dlopen or dlsym left its words here.
        const char* why = dlerror();
        loadError() = why != nullptr ? why : "libSDL2_image-2.0.so.0 could not be loaded";
        return false;
    }();
    return loaded;
}

const ImageLibrary& imageLibrary() { return lateTable<ImageLibrary>(); }

const std::string& imageLibraryError() { return loadError(); }

void loadImageLibrarySoon() {
    // The thread only loads: it ends within milliseconds and touches nothing else.
    static const bool started = [] {
        std::thread([] { loadImageLibrary(); }).detach();
        return true;
    }();
    (void)started;
}

}  // namespace lime
