// SoundCheck.h — WAV files as SDL's loader reads them here: only from a
// regular file, and with every chunk size cut to what the file holds (SDL
// reserves what a chunk claims before reading it, so a header claiming
// 4 GiB of sound in a 1 KiB file would otherwise cost 4 GiB). Whether a
// file loads, and how long it lasts, is answered by SDL's own loader without
// reading the samples where it never looks at their values (plain PCM and
// float): a five-megabyte tune is judged by its few header bytes, exactly as
// a whole read would judge it.
#pragma once

#include <SDL.h>

namespace lime {

// True, with the sound's length, when SDL would load the file as a sound.
bool checkWav(const char* path, double* durationMs);

// The whole sound, as SDL_LoadWAV gives it (free with SDL_FreeWAV); false
// when it does not load.
bool decodeWav(const char* path, SDL_AudioSpec* spec, Uint8** samples, Uint32* length);

}  // namespace lime
