// Instruments.h — the voices of the tunes. Each call renders one note
// (or one drum hit) as mono samples, release included; LoopMixer places
// it in the loop.
#pragma once

#include <cstdint>
#include <vector>

namespace quolm::assetgen {

using Voice = std::vector<float>;

Voice kickDrum(double punch);
Voice snareDrum(std::uint32_t seed);
Voice hiHat(bool open, std::uint32_t seed);
Voice shaker(std::uint32_t seed);

// `seconds` is how long the note is held; the release comes after it.
Voice bassNote(double midi, double seconds, double brightness);
Voice leadNote(double midi, double seconds, double brightness);
Voice padChord(const std::vector<double>& midis, double seconds, double brightness);
Voice pluckNote(double midi, double decaySeconds);
Voice bellNote(double midi, double decaySeconds);

}  // namespace quolm::assetgen
