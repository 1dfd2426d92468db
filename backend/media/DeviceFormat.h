// DeviceFormat.h — the one format every sound plays in. The device is
// opened in exactly this format (SDL converts for the hardware behind it),
// so each sound is converted into it once, off the main thread, and what a
// sound will take in it is known from its file's header at load, before any
// device opens.
#pragma once

#include <SDL.h>

#include <atomic>

#include "backend/media/WavHeader.h"

namespace lime {

constexpr int kDeviceRate = 44100;
constexpr SDL_AudioFormat kDeviceFormat = AUDIO_S16SYS;
constexpr int kDeviceChannels = 2;
constexpr int kDeviceFrameBytes = 4;

// The most one sound may take in that format: 128 MiB, some twelve and a
// half minutes of sound, where the longest of the game's own tunes takes
// 5.4 MiB. A sound that would take more does not load.
constexpr Uint64 kMaxDeviceBytes = Uint64{128} << 20;

// The most channels and the highest rate SDL's conversion of a whole sound
// takes: its converter refuses more channels, and past that rate its
// resampler's reckoning (512 times the rate, in 32 bits) overflows.
constexpr int kMostChannels = 8;
constexpr int kMostRate = 4194217;

// Whether a sound of that header can be converted at all.
bool convertible(const WavHeader& wav);

// What the samples take in the device's format: exactly what SDL's
// conversion of the whole sound gives.
Uint64 deviceBytes(const WavHeader& wav);

// The samples of `wav` in the open file `fd`, in the device's format (free
// with SDL_free), decoded and converted a piece at a time into memory of
// their final size. False when `cancelled` turned true; throws
// std::runtime_error saying why when they cannot be decoded or converted.
bool convertForDevice(int fd, const WavHeader& wav, const std::atomic<bool>& cancelled, Uint8** samples,
                      Uint32* length);

}  // namespace lime
