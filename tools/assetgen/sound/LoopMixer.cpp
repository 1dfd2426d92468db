// LoopMixer.cpp — circular mixing with constant-power panning.
#include "tools/assetgen/sound/LoopMixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quolm::assetgen {

LoopMixer::LoopMixer(std::size_t frames) : left_(frames), right_(frames), send_(frames) {
    // Zero frames is rejected because every position in add and render is taken modulo the length.
    if (frames == 0) throw std::invalid_argument("LoopMixer: an empty loop");
}

void LoopMixer::add(const std::vector<float>& voice, std::size_t start, double gain, double pan, double echoSend) {
    // Constant power: pan -1 gives angle 0, so l = gain·√2 and r = 0; pan 0 gives π/4, where both
    // equal gain; l² + r² stays 2·gain² at every pan.
    const double angle = (pan + 1.0) * 0.25 * 3.141592653589793;
    const double l = gain * std::cos(angle) * std::sqrt(2.0);
    const double r = gain * std::sin(angle) * std::sqrt(2.0);
    const std::size_t n = frames();
    for (std::size_t i = 0; i < voice.size(); ++i) {
        const std::size_t at = (start + i) % n;
        left_[at] += voice[i] * l;
        right_[at] += voice[i] * r;
        // The send is taken before panning, so echoes are placed only by render's ping-pong.
        send_[at] += voice[i] * gain * echoSend;
    }
}

void LoopMixer::setEcho(std::size_t delayFrames, double feedback, int repeats) {
    echoDelay_ = delayFrames;
    echoFeedback_ = feedback;
    echoRepeats_ = repeats;
}

Signal LoopMixer::render(float peak) const {
    const std::size_t n = frames();
    // Works on copies, so render leaves the mixer unchanged and can be called again.
    std::vector<double> left = left_;
    std::vector<double> right = right_;
    double gain = 1.0;
    // Repeat k lands k delays later at feedback^k, odd repeats on the right and even on the left:
    // feedback 0.5 gives 0.5 right, 0.25 left, 0.125 right.
    for (int k = 1; k <= echoRepeats_; ++k) {
        gain *= echoFeedback_;
        std::vector<double>& side = k % 2 == 1 ? right : left;
        const std::size_t shift = (echoDelay_ * k) % n;
        for (std::size_t i = 0; i < n; ++i) side[(i + shift) % n] += send_[i] * gain;
    }
    // The loop may start anywhere on its circle: start it at the quietest
    // frame near the first bar line, so that the very first play (which
    // has no loop end before it) also begins without a click.
    const std::size_t window = std::min<std::size_t>(n / 2, kSampleRate / 100);
    // Candidates are k and n-k for k up to 441 frames or n/2, so the start moves at most that far
    // either side of frame 0; the strict < keeps the first of equal levels.
    std::size_t start = 0;
    double quietest = std::max(std::fabs(left[0]), std::fabs(right[0]));
    for (std::size_t k = 1; k <= window; ++k) {
        for (const std::size_t candidate : {k, n - k}) {
            const double level = std::max(std::fabs(left[candidate]), std::fabs(right[candidate]));
            if (level < quietest) {
                quietest = level;
                start = candidate;
            }
        }
    }
    Signal out = Signal::stereo(n);
    for (std::size_t i = 0; i < n; ++i) {
        out.left[i] = static_cast<float>(left[(start + i) % n]);
        out.right[i] = static_cast<float>(right[(start + i) % n]);
    }
    // Normalised after the echo is mixed in, so echoes count toward the peak.
    out.normalise(peak);
    return out;
}

}  // namespace quolm::assetgen
