// WavBytes.h — a WAV file as SDL's loaders get it: read whole from a regular
// file, every chunk size cut to what the file holds. SDL reserves what a
// chunk claims before reading it, so a header claiming 4 GiB of sound in a
// 1 KiB file would otherwise cost 4 GiB.
#pragma once

#include <vector>

namespace lime {

// False when the path is not a regular file that starts as a WAV does
// ("RIFF", a size, "WAVE").
bool readWavBytes(const char* path, std::vector<unsigned char>& bytes);

}  // namespace lime
