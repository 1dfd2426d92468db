// WavHeader.h — what a sound's load reads of a WAV file: its chunk headers
// and its format chunk, never its samples. From them alone it knows the
// verdict SDL's loader (SDL 2.26, its hints at their defaults) would give
// the whole file, the format SDL would give the samples in, and exactly how
// many frames they are, so that a sound too long for the device is refused
// for the price of a few small reads. Every chunk size is cut to what the
// file holds: a header claiming 4 GiB of sound in a 1 KiB file is read as
// the 1 KiB it is.
#pragma once

#include <SDL.h>

#include <vector>

namespace lime {

// How the samples are stored in the file.
enum class WavEncoding { Pcm, Float, ALaw, MuLaw, ImaAdpcm, MsAdpcm };

struct WavHeader {
    WavEncoding encoding = WavEncoding::Pcm;
    int channels = 0;
    int rate = 0;
    int bits = 0;                  // of a sample as stored
    int blockAlign = 0;            // bytes in a block (ADPCM) or a frame
    int samplesPerBlock = 0;       // frames in an ADPCM block
    std::vector<Sint16> coefficients;  // MS ADPCM's predictor pairs, in order
    Sint64 dataAt = 0;             // where the samples begin in the file
    Uint32 dataLength = 0;         // and how many bytes they take there
    Uint64 frames = 0;             // what SDL's loader decodes of them

    // The format SDL's loader gives the samples in, and the bytes of one frame in it.
    SDL_AudioFormat format() const;
    Uint32 frameBytes() const;
    double durationMs() const;
};

// The header of the open file `fd`. Throws std::runtime_error saying why
// when SDL's loader would refuse the file by what these bytes say.
WavHeader readWavHeader(int fd);

}  // namespace lime
