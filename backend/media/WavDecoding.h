// WavDecoding.h — a WAV file's samples, decoded a piece at a time from the
// file its header was read from: exactly what SDL's loader would give for
// the same bytes (8-bit PCM unsigned, 24-bit PCM widened to 32 bits, µ-law,
// A-law and both ADPCMs to 16 bits), never the whole of it at once. Only the
// extents the header gave are read, so a file changed since can change
// sample values but never how many there are.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <functional>

#include "backend/media/WavHeader.h"

namespace lime {

// Hands the samples of `wav` in the open file `fd` to `piece`, whole frames
// at a time in wav.format(), until all `wav.frames` are given; bytes the file
// no longer holds read as zeros. False when `piece` stopped it. Throws
// std::runtime_error when a block cannot be decoded (an MS ADPCM block
// naming a predictor the format chunk lacks).
bool decodeWav(int fd, const WavHeader& wav, const std::function<bool(const Uint8* bytes, size_t size)>& piece);

}  // namespace lime
