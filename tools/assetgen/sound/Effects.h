// Effects.h — the game's short sounds: jumps, landings, the yellow star's
// spring-and-whoosh, the red star's chimes, the hurt buzz and the
// game-over jingle. Each comes back faded in and out and normalised below
// full scale, ready to write.
#pragma once

#include "tools/assetgen/sound/Signal.h"

namespace quolm::assetgen {

inline constexpr int kJumpSounds = 10;
inline constexpr int kLandingSounds = 14;
inline constexpr int kSpringSounds = 10;
inline constexpr int kChimeSounds = 3;

Signal jumpSound(int number);     // 1..10: distinct short rising sounds
Signal landingSound(int number);  // 1..14: bounces, from low to high pitch
Signal springSound(int number);   // 1..10: a spring boing with a rising whoosh
Signal chimeSound(int number);    // 1..3: bright pickup chimes
Signal hurtSound();               // a short, soft buzz
Signal gameOverJingle();          // about two seconds, falling

}  // namespace quolm::assetgen
