// MixerLibrary.cpp — finds SDL2_mixer and its functions at run time.
#define LIME_MIXER_NO_NAMES
#include "backend/MixerLibrary.h"

#include <dlfcn.h>

namespace lime {

namespace {

MixerLibrary& table() {
    static MixerLibrary* library = new MixerLibrary();
    return *library;
}

bool bind() {
    void* library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    MixerLibrary& t = table();
    bool complete = true;
#define LIME_MIXER_BIND(name)                                                   \
    t.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));        \
    complete = complete && t.name != nullptr;
    LIME_MIXER_FUNCTIONS(LIME_MIXER_BIND)
#undef LIME_MIXER_BIND
    return complete;
}

}  // namespace

bool loadMixer() {
    static const bool loaded = bind();
    return loaded;
}

const MixerLibrary& mixer() { return table(); }

}  // namespace lime
