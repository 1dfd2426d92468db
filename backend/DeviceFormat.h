// DeviceFormat.h — the one format every sound plays in. The device is
// opened in exactly this format (SDL converts for the hardware behind it),
// so each sound is converted into it once, off the main thread, before any
// device is known.
#pragma once

#include <SDL.h>

#include <atomic>

#include "backend/SoundCheck.h"

namespace lime {

constexpr int kDeviceRate = 44100;
constexpr SDL_AudioFormat kDeviceFormat = AUDIO_S16SYS;
constexpr int kDeviceChannels = 2;
constexpr int kDeviceFrameBytes = 4;

// What the samples take in the device's format.
Uint64 deviceBytes(const WavSamples& samples);

// The file's samples in the device's format (free with SDL_free), converted
// a piece at a time into memory of their final size. False when the file
// does not load, would take 4 GiB or more, or `cancelled` turned true.
bool convertForDevice(const char* path, const std::atomic<bool>& cancelled, Uint8** samples, Uint32* length);

}  // namespace lime
