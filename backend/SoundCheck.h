// SoundCheck.h — whether a WAV file loads, and how long it lasts, answered
// by SDL's own WAV loader without reading the samples where the loader never
// looks at their values (plain PCM and float): a five-megabyte tune is
// judged by its few header bytes, exactly as a whole read would judge it.
#pragma once

namespace lime {

// True, with the sound's length, when SDL would load the file as a sound.
bool checkWav(const char* path, double* durationMs);

}  // namespace lime
