// Resampler.h — SDL 2.26's resampling of a whole sound (what SDL_ConvertAudio
// does, and so what SDL_mixer plays), done a piece at a time: the output
// frames keep their place on the whole sound's grid and the filter sees the
// frames of the pieces before and after, so the pieces come out as the whole
// would. SDL's own stream starts its grid anew at every piece instead, which
// drops and shifts frames.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <vector>

namespace lime {

// Stereo float frames from `inRate` to `outRate`.
class Resampler {
public:
    Resampler(int inRate, int outRate, Uint64 inFrames);

    // The frames SDL's conversion of `inFrames` frames gives.
    static Uint64 outFrames(Uint64 inFrames, int inRate, int outRate);

    // Takes the next `count` frames of the sound and appends to `out` the
    // frames that can now be given; once all are taken, the rest.
    void put(const float* frames, size_t count, std::vector<float>& out);

private:
    float at(Sint64 frame, int channel) const;

    int inRate_;
    int outRate_;
    Uint64 inFrames_;
    Uint64 outFrames_;
    Uint64 next_ = 0;      // the next output frame
    Uint64 taken_ = 0;     // input frames taken so far
    Uint64 heldFrom_ = 0;  // the input frame `held_` begins with
    std::vector<float> held_;
};

}  // namespace lime
