// LoopMixer.h — mixes notes into a stereo loop of fixed length. Anything
// that rings past the loop's end (a release, an echo) wraps round to its
// start, so the last sample flows into the first and the loop repeats
// without a seam.
#pragma once

#include <cstddef>
#include <vector>

#include "tools/assetgen/sound/Signal.h"

namespace quolm::assetgen {

class LoopMixer {
public:
    explicit LoopMixer(std::size_t frames);

    std::size_t frames() const { return left_.size(); }

    // Adds a mono voice from `start`, at `gain`, panned from -1 (left) to
    // 1 (right); `echoSend` of it also feeds the echo.
    void add(const std::vector<float>& voice, std::size_t start, double gain, double pan, double echoSend = 0.0);

    // A ping-pong echo of what was sent, every `delayFrames`, each repeat
    // `feedback` times the one before.
    void setEcho(std::size_t delayFrames, double feedback, int repeats);

    // The finished loop, echo mixed in, scaled to `peak`, turned on its
    // circle by at most 10 ms so that it starts at a near-silent frame.
    Signal render(float peak) const;

private:
    std::vector<double> left_;
    std::vector<double> right_;
    std::vector<double> send_;
    std::size_t echoDelay_ = 0;
    double echoFeedback_ = 0.0;
    int echoRepeats_ = 0;
};

}  // namespace quolm::assetgen
