// MixerLibrary.h — SDL2_mixer, loaded late (see LateLibrary.h) when the
// sound device first opens. Audio.cpp calls the Mix_* functions as usual.
#pragma once

#include <SDL_mixer.h>

#define LIME_MIXER_FUNCTIONS(X)                                                                   \
    X(Mix_OpenAudioDevice) X(Mix_AllocateChannels) X(Mix_CloseAudio)                              \
    X(Mix_QuickLoad_RAW) X(Mix_FreeChunk) X(Mix_GroupAvailable) X(Mix_Volume) X(Mix_SetPanning) \
    X(Mix_PlayChannel) X(Mix_Playing) X(Mix_HaltChannel)

namespace lime {

struct MixerLibrary {
#define LIME_LATE_FIELD(name) decltype(&::name) name = nullptr;
    LIME_MIXER_FUNCTIONS(LIME_LATE_FIELD)
#undef LIME_LATE_FIELD
};

// Loads the library once; false when it cannot. Call it before any Mix_*
// function, on any thread.
bool loadMixer();
const MixerLibrary& mixer();

}  // namespace lime

#ifndef LIME_LATE_NO_NAMES
#define Mix_OpenAudioDevice (::lime::mixer().Mix_OpenAudioDevice)
#define Mix_AllocateChannels (::lime::mixer().Mix_AllocateChannels)
#define Mix_CloseAudio (::lime::mixer().Mix_CloseAudio)
#define Mix_QuickLoad_RAW (::lime::mixer().Mix_QuickLoad_RAW)
#define Mix_FreeChunk (::lime::mixer().Mix_FreeChunk)
#define Mix_GroupAvailable (::lime::mixer().Mix_GroupAvailable)
#define Mix_Volume (::lime::mixer().Mix_Volume)
#define Mix_SetPanning (::lime::mixer().Mix_SetPanning)
#define Mix_PlayChannel (::lime::mixer().Mix_PlayChannel)
#define Mix_Playing (::lime::mixer().Mix_Playing)
#define Mix_HaltChannel (::lime::mixer().Mix_HaltChannel)
#endif
