// MixerLibrary.cpp — SDL2_mixer's functions, found at run time.
#define LIME_LATE_NO_NAMES
#include "backend/MixerLibrary.h"

#include "backend/LateLibrary.h"

namespace lime {

namespace {

// Allocated on first use and never freed, so the table stays readable even while static objects
// are destroyed at exit.
MixerLibrary& table() {
    static MixerLibrary* library = new MixerLibrary();
    return *library;
}

}  // namespace

bool loadMixer() {
    // The lambda runs once, on the first call, and later calls return its result, so a failed bind
    // is never tried again.
    static const bool loaded = [] {
#define LIME_LATE_NAME(name) #name,
        static const char* const names[] = {LIME_MIXER_FUNCTIONS(LIME_LATE_NAME)};
#undef LIME_LATE_NAME
        constexpr int count = sizeof names / sizeof names[0];
        // bindLate writes the table as a flat array of count pointers, so the table must hold
        // exactly one function pointer per listed mixer name, in the same order.
        static_assert(sizeof(MixerLibrary) == count * sizeof(void*));
        return bindLate("libSDL2_mixer-2.0.so.0", names, reinterpret_cast<void**>(&table()), count);
    }();
    return loaded;
}

const MixerLibrary& mixer() { return table(); }

}  // namespace lime
