// SoundTransform.h — volume (0..1) and pan (-1..1) of a playing sound.
#pragma once

namespace platform {

class SoundTransform {
public:
    explicit SoundTransform(double volume = 1.0, double pan = 0.0) : volume_(volume), pan_(pan) {}

    double volume() const { return volume_; }
    void setVolume(double volume) { volume_ = volume; }
    double pan() const { return pan_; }
    void setPan(double pan) { pan_ = pan; }

private:
    double volume_;
    double pan_;
};

}  // namespace platform
