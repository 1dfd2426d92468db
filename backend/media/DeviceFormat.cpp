// DeviceFormat.cpp — sounds into the device's format a piece at a time as
// they are decoded, straight into memory of the sound's final size: no
// sound, whatever its encoding, is ever held whole in any other form. SDL's
// own converters change the sample format and the channels, which they do
// sample by sample; the rate is changed by a resampler of our own that
// gives, piece by piece, what SDL's conversion of the whole sound gives.
#include "backend/media/DeviceFormat.h"

#include <algorithm>
#include <optional>
#include <string>
#include <stdexcept>
#include <vector>

#include "backend/media/Resampler.h"
#include "backend/media/WavDecoding.h"

namespace lime {

namespace {

// One sound's samples on their way into the device's format.
class DeviceConversion {
public:
    DeviceConversion() = default;
    DeviceConversion(const DeviceConversion&) = delete;
    DeviceConversion& operator=(const DeviceConversion&) = delete;
    ~DeviceConversion() { SDL_free(samples_); }

    void begin(const WavHeader& from) {
        const Uint64 bytes = deviceBytes(from);
        if (bytes > kMaxDeviceBytes) throw std::runtime_error("too long for the device");
        const bool resample = from.rate != kDeviceRate;
        // At the sound's own rate: stereo floats for the resampler, or the device's format.
        if (SDL_BuildAudioCVT(&before_, from.format(), static_cast<Uint8>(from.channels), from.rate,
                              resample ? AUDIO_F32SYS : kDeviceFormat, kDeviceChannels, from.rate) < 0 ||
            (resample && SDL_BuildAudioCVT(&after_, AUDIO_F32SYS, kDeviceChannels, kDeviceRate, kDeviceFormat,
                                           kDeviceChannels, kDeviceRate) < 0)) {
            throw std::runtime_error(std::string("cannot be converted: ") + SDL_GetError());
        }
        if (resample) resampler_.emplace(from.rate, kDeviceRate, from.frames);
        capacity_ = static_cast<Uint32>(bytes);
        samples_ = static_cast<Uint8*>(SDL_malloc(std::max<Uint32>(capacity_, kDeviceFrameBytes)));
        if (samples_ == nullptr) throw std::runtime_error("out of memory");
    }

    void put(const Uint8* bytes, size_t size) {
        work_.resize(size * static_cast<size_t>(std::max(before_.len_mult, 1)));
        std::copy(bytes, bytes + size, work_.begin());
        convert(before_, work_.data(), size);
        if (!resampler_) {
            keep(work_.data(), static_cast<size_t>(before_.len_cvt));
            return;
        }
        resampled_.clear();
        resampler_->put(reinterpret_cast<const float*>(work_.data()),
                        static_cast<size_t>(before_.len_cvt) / (sizeof(float) * kDeviceChannels), resampled_);
        auto* floats = reinterpret_cast<Uint8*>(resampled_.data());
        convert(after_, floats, resampled_.size() * sizeof(float));
        keep(floats, static_cast<size_t>(after_.len_cvt));
    }

    // Once the file is read: the samples are the caller's.
    void finish(Uint8** samples, Uint32* length) {
        if (filled_ != capacity_) throw std::runtime_error("fewer samples than its header gave");
        *samples = samples_;
        *length = filled_;
        samples_ = nullptr;
    }

private:
    static void convert(SDL_AudioCVT& cvt, Uint8* bytes, size_t size) {
        cvt.buf = bytes;
        cvt.len = static_cast<int>(size);
        if (SDL_ConvertAudio(&cvt) != 0) throw std::runtime_error(std::string("cannot be converted: ") + SDL_GetError());
    }

    void keep(const Uint8* bytes, size_t size) {
        const size_t room = std::min<size_t>(size, capacity_ - filled_);
        std::copy(bytes, bytes + room, samples_ + filled_);
        filled_ += static_cast<Uint32>(room);
    }

    SDL_AudioCVT before_{};
    SDL_AudioCVT after_{};
    std::optional<Resampler> resampler_;
    std::vector<Uint8> work_;
    std::vector<float> resampled_;
    Uint8* samples_ = nullptr;
    Uint32 capacity_ = 0;
    Uint32 filled_ = 0;
};

}  // namespace

bool convertible(const WavHeader& wav) {
    return wav.channels >= 1 && wav.channels <= kMostChannels && wav.rate >= 1 && wav.rate <= kMostRate;
}

Uint64 deviceBytes(const WavHeader& wav) {
    if (wav.rate <= 0) return 0;
    return Resampler::outFrames(wav.frames, wav.rate, kDeviceRate) * kDeviceFrameBytes;
}

bool convertForDevice(int fd, const WavHeader& wav, const std::atomic<bool>& cancelled, Uint8** samples,
                      Uint32* length) {
    DeviceConversion conversion;
    conversion.begin(wav);
    const auto put = [&](const Uint8* bytes, size_t size) {
        if (cancelled) return false;
        conversion.put(bytes, size);
        return true;
    };
    if (!decodeWav(fd, wav, put)) return false;
    conversion.finish(samples, length);
    return true;
}

}  // namespace lime
