// DeviceFormat.cpp — sounds into the device's format through an SDL audio
// stream, fed a piece at a time as they are decoded and emptied as it goes
// straight into memory of the sound's final size: no sound, whatever its
// encoding, is ever held whole in any other form.
#include "backend/media/DeviceFormat.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "backend/media/WavDecoding.h"

namespace lime {

namespace {

// Silence fed after the sound, and how many times at the most.
constexpr int kPaddingFrames = 4096;
constexpr int kMostPaddings = 8;

// One sound's samples on their way into the device's format: an SDL audio
// stream fed a piece at a time and emptied into memory of the final size.
class DeviceStream {
public:
    DeviceStream() = default;
    DeviceStream(const DeviceStream&) = delete;
    DeviceStream& operator=(const DeviceStream&) = delete;
    ~DeviceStream() {
        if (stream_ != nullptr) SDL_FreeAudioStream(stream_);
        SDL_free(samples_);
    }

    bool begin(const WavHeader& from) {
        const Uint64 bytes = deviceBytes(from);
        if (bytes > kMaxDeviceBytes) return false;
        const Uint8 quiet = from.format() == AUDIO_U8 ? 0x80 : 0;
        silence_.assign(static_cast<size_t>(kPaddingFrames) * from.frameBytes(), quiet);
        stream_ = SDL_NewAudioStream(from.format(), static_cast<Uint8>(from.channels), from.rate, kDeviceFormat,
                                     kDeviceChannels, kDeviceRate);
        capacity_ = static_cast<Uint32>(bytes);
        samples_ = static_cast<Uint8*>(SDL_malloc(std::max<Uint32>(capacity_, kDeviceFrameBytes)));
        return stream_ != nullptr && samples_ != nullptr;
    }

    bool put(const Uint8* bytes, size_t size) {
        if (SDL_AudioStreamPut(stream_, bytes, static_cast<int>(size)) != 0) return false;
        drain();
        return true;
    }

    // The rest, once the file is read: the samples are the caller's.
    bool finish(Uint8** samples, Uint32* length) {
        // The stream keeps back the end of a long piece for its resampler,
        // and a flush does not always bring it out: silence after it does.
        for (int pad = 0; pad < kMostPaddings && filled_ < capacity_; ++pad) {
            if (!put(silence_.data(), silence_.size())) return false;
        }
        if (SDL_AudioStreamFlush(stream_) != 0) return false;
        drain();
        if (filled_ < capacity_ && filled_ > 0) {
            if (auto* smaller = static_cast<Uint8*>(SDL_realloc(samples_, filled_))) samples_ = smaller;
        }
        *samples = samples_;
        *length = filled_;
        samples_ = nullptr;
        return true;
    }

private:
    // Whatever the stream has ready, up to the reckoned size.
    void drain() {
        while (filled_ < capacity_) {
            const int got = SDL_AudioStreamGet(stream_, samples_ + filled_, static_cast<int>(capacity_ - filled_));
            if (got <= 0) return;
            filled_ += static_cast<Uint32>(got);
        }
    }

    SDL_AudioStream* stream_ = nullptr;
    std::vector<Uint8> silence_;
    Uint8* samples_ = nullptr;
    Uint32 capacity_ = 0;
    Uint32 filled_ = 0;
};

}  // namespace

Uint64 deviceBytes(const WavHeader& wav) {
    if (wav.rate <= 0) return 0;
    const auto rate = static_cast<Uint64>(wav.rate);
    const Uint64 frames = (wav.frames * kDeviceRate + rate - 1) / rate;
    return frames * kDeviceFrameBytes;
}

bool convertForDevice(int fd, const WavHeader& wav, const std::atomic<bool>& cancelled, Uint8** samples,
                      Uint32* length) {
    DeviceStream stream;
    if (!stream.begin(wav)) return false;
    try {
        const auto put = [&](const Uint8* bytes, size_t size) { return !cancelled && stream.put(bytes, size); };
        if (!decodeWav(fd, wav, put)) return false;
    } catch (const std::exception&) {
        // A block SDL's loader would have refused the file for: nothing plays.
        return false;
    }
    return stream.finish(samples, length);
}

}  // namespace lime
