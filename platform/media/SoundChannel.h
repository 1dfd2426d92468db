// SoundChannel.h — one playback of a sound. A channel made without a sound
// is a placeholder: it plays nothing and may be stopped.
#pragma once

#include <memory>

#include "platform/events/EventDispatcher.h"
#include "platform/media/SoundTransform.h"

namespace platform {

class Sound;

class SoundChannel : public EventDispatcher {
public:
    // Starts the sound at once (startTime in ms, once plus `loops` repeats)
    // when it has a native sound; otherwise a placeholder.
    explicit SoundChannel(const Sound* sound = nullptr, double startTime = 0.0, int loops = 0,
                          std::shared_ptr<SoundTransform> transform = nullptr);
    ~SoundChannel() override;

    // Harmless on a stopped channel and on a placeholder.
    void stop();
    bool playing() const { return handle_ != nullptr && !complete_; }
    std::shared_ptr<SoundTransform> soundTransform() const { return transform_; }

    // Polled by the platform: sends "soundComplete" once when the back end
    // reports the end.
    void checkComplete();

private:
    void* handle_ = nullptr;
    bool complete_ = false;
    std::shared_ptr<SoundTransform> transform_;
};

}  // namespace platform
