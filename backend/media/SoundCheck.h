// SoundCheck.h — WAV files as SDL's loader reads them here: only from a
// regular file, and with every chunk size cut to what the file holds (SDL
// reserves what a chunk claims before reading it, so a header claiming
// 4 GiB of sound in a 1 KiB file would otherwise cost 4 GiB). Whether a
// file loads, and what it holds, is answered by SDL's own loader without
// reading the samples where it never looks at their values (plain PCM and
// float): a five-megabyte tune is judged by its few header bytes, exactly as
// a whole read would judge it. Those same files are later read a piece at a
// time, never whole.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <functional>

namespace lime {

// What SDL makes of a WAV file: its samples' format, and their length.
struct WavSamples {
    SDL_AudioSpec spec{};
    Uint32 length = 0;  // in bytes

    Uint32 frameBytes() const;
    Uint32 frames() const;
    double durationMs() const;
};

// True, with what it holds, when SDL would load the file as a sound.
bool checkWav(const char* path, WavSamples* samples);

// The samples as SDL_LoadWAV gives them, handed to `piece` a piece of whole
// frames at a time once `begin` has seen what they are; either stops the
// reading by giving false. Where the file holds them as SDL gives them
// (plain PCM of 8, 16 or 32 bits, float), they are read from it piece by
// piece; others SDL decodes whole first. False when the file does not load
// or the reading was stopped.
bool readWav(const char* path, const std::function<bool(const WavSamples&)>& begin,
             const std::function<bool(const Uint8* bytes, size_t size)>& piece);

}  // namespace lime
