// WavFile.h — encodes a signal as a 16-bit PCM RIFF/WAVE file at 44.1 kHz.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/assetgen/sound/Signal.h"

namespace quolm::assetgen {

// Samples are rounded to the nearest step and must lie within full scale;
// a louder sample is a generator fault and throws rather than clipping.
std::vector<std::uint8_t> encodeWav(const Signal& signal);

}  // namespace quolm::assetgen
