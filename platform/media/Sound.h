// Sound.h — a sound loaded whole by the back end when it is made.
//
// A file that cannot be loaded writes "Sound:100: Error: Could not load
// \"<path>\"" on standard output and sends "ioError"; the sound stays
// usable and playing it plays nothing.
#pragma once

#include <memory>

#include "platform/events/EventDispatcher.h"
#include "platform/media/SoundChannel.h"
#include "platform/media/SoundTransform.h"
#include "platform/media/URLRequest.h"

namespace platform {

enum class SoundKind { EFFECT, MUSIC };

class Sound : public EventDispatcher {
public:
    // Loads at once when a request is given; `forcePlayAsMusic` loads and
    // plays it as music (a long tune streamed by the back end).
    explicit Sound(std::shared_ptr<URLRequest> stream = nullptr,
                   std::shared_ptr<SoundLoaderContext> context = nullptr,
                   bool forcePlayAsMusic = false);
    ~Sound() override;

    void load(const std::shared_ptr<URLRequest>& stream,
              std::shared_ptr<SoundLoaderContext> context = nullptr, bool forcePlayAsMusic = false);

    // Plays once plus `loops` repeats from `startTime` ms; always returns a
    // channel (a placeholder when there is nothing to play).
    std::shared_ptr<SoundChannel> play(double startTime = 0.0, int loops = 0,
                                       std::shared_ptr<SoundTransform> transform = nullptr) const;

    SoundKind kind() const { return kind_; }
    bool isMusic() const { return kind_ == SoundKind::MUSIC; }
    const std::string& url() const { return url_; }
    void* nativeHandle() const { return handle_; }

private:
    SoundKind kind_ = SoundKind::EFFECT;
    std::string url_;
    void* handle_ = nullptr;
};

}  // namespace platform
