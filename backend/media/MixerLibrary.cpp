// MixerLibrary.cpp — SDL2_mixer's functions, found at run time.
#define LIME_LATE_NO_NAMES
#include "backend/media/MixerLibrary.h"

#include "backend/system/LateLibrary.h"

namespace lime {

bool loadMixer() {
    static const char* const names[] = {LIME_MIXER_FUNCTIONS(LIME_LATE_NAME)};
    static const bool loaded = bindLate("libSDL2_mixer-2.0.so.0", names, lateTable<MixerLibrary>());
    return loaded;
}

const MixerLibrary& mixer() { return lateTable<MixerLibrary>(); }

}  // namespace lime
