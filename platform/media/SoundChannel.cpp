/*
 * Wraps one playback of a Sound. The constructor starts it through the back end only when the
 * sound has a native handle; otherwise the null handle makes it a placeholder. A default transform
 * is made, so transform_ is never null. stop() and checkComplete() both set complete_, so
 * "soundComplete" is sent at most once and never after stop().
 */
#include "platform/media/SoundChannel.h"

#include "platform/media/Sound.h"
#include "platform/native/Native.h"

namespace platform {

SoundChannel::SoundChannel(const Sound* sound, double startTime, int loops,
                           std::shared_ptr<SoundTransform> transform)
    : transform_(transform ? std::move(transform) : std::make_shared<SoundTransform>()) {
    if (sound == nullptr || sound->nativeHandle() == nullptr) return;
    handle_ = LIME(lime_sound_play)(sound->nativeHandle(), startTime, loops, transform_->volume(),
                                    transform_->pan());
}

SoundChannel::~SoundChannel() { native::releaseChannel(handle_); }

void SoundChannel::stop() {
    if (handle_ == nullptr || complete_) return;
    LIME(lime_channel_stop)(handle_);
    complete_ = true;
}

void SoundChannel::checkComplete() {
    if (handle_ == nullptr || complete_) return;
    if (!LIME(lime_channel_is_complete)(handle_)) return;
    complete_ = true;
    Event event(Event::SOUND_COMPLETE);
    dispatchEvent(event);
}

}  // namespace platform
