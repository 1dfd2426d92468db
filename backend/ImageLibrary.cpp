// ImageLibrary.cpp — SDL2_image's functions, found at run time.
#define LIME_LATE_NO_NAMES
#include "backend/ImageLibrary.h"

#include <thread>

#include "backend/LateLibrary.h"

namespace lime {

namespace {

ImageLibrary& table() {
    static ImageLibrary* library = new ImageLibrary();
    return *library;
}

}  // namespace

bool loadImageLibrary() {
    static const bool loaded = [] {
#define LIME_LATE_NAME(name) #name,
        static const char* const names[] = {LIME_IMAGE_FUNCTIONS(LIME_LATE_NAME)};
#undef LIME_LATE_NAME
        constexpr int count = sizeof names / sizeof names[0];
        static_assert(sizeof(ImageLibrary) == count * sizeof(void*));
        return bindLate("libSDL2_image-2.0.so.0", names, reinterpret_cast<void**>(&table()), count);
    }();
    return loaded;
}

const ImageLibrary& imageLibrary() { return table(); }

void loadImageLibrarySoon() {
    // The thread only loads: it ends within milliseconds and touches nothing else.
    static const bool started = [] {
        std::thread([] { loadImageLibrary(); }).detach();
        return true;
    }();
    (void)started;
}

}  // namespace lime
