/*
 * Loads a sound through the back end and announces the result with COMPLETE or IO_ERROR events
 * dispatched inside load itself. Because dispatch happens inside the call, only listeners added
 * before load hear the result; for a stream given to the constructor, that is before the caller
 * could add any. play builds a channel over this sound and hands it to the runtime while it plays.
 */
#include "platform/media/Sound.h"

#include "platform/native/Native.h"
#include "platform/system/Runtime.h"
#include "platform/utils/Trace.h"

namespace platform {

Sound::Sound(std::shared_ptr<URLRequest> stream, std::shared_ptr<SoundLoaderContext> context,
             bool forcePlayAsMusic) {
    kind_ = forcePlayAsMusic ? SoundKind::MUSIC : SoundKind::EFFECT;
    if (stream) load(stream, std::move(context), forcePlayAsMusic);
}

Sound::~Sound() { native::releaseSound(handle_); }

void Sound::load(const std::shared_ptr<URLRequest>& stream, std::shared_ptr<SoundLoaderContext>,
                 bool forcePlayAsMusic) {
    kind_ = forcePlayAsMusic ? SoundKind::MUSIC : SoundKind::EFFECT;
    url_ = stream ? stream->url() : std::string();
    // Any earlier sound is released before the new load, so a failed reload leaves no sound at
    // all.
    native::releaseSound(handle_);
    handle_ = native::namesAFile(url_) ? LIME(lime_sound_load)(url_.c_str(), isMusic() ? 1 : 0) : nullptr;
    if (handle_ != nullptr) {
        Event complete(Event::COMPLETE);
        dispatchEvent(complete);
        return;
    }
    trace("Error: Could not load \"" + url_ + "\"", "Sound", 100);
    IOErrorEvent failed(IOErrorEvent::IO_ERROR, "Could not load \"" + url_ + "\"");
    dispatchEvent(failed);
}

std::shared_ptr<SoundChannel> Sound::play(double startTime, int loops,
                                          std::shared_ptr<SoundTransform> transform) const {
    // The channel refers back to this sound through a raw pointer.
    auto channel = std::make_shared<SoundChannel>(this, startTime, loops, std::move(transform));
    // A channel nobody keeps plays on: the runtime holds it until it ends.
    if (channel->playing()) Runtime::watchChannel(channel);
    return channel;
}

}  // namespace platform
