// Tunes.h — the three looping tunes: two lively level tunes and a calmer
// menu tune. Each is a whole number of bars rendered circularly, so it
// loops without a seam.
#pragma once

#include "tools/assetgen/sound/Signal.h"

namespace quolm::assetgen {

Signal levelTuneA();  // A minor, 140 bpm, 16 bars (about 27 s)
Signal levelTuneB();  // E minor, 150 bpm, 20 bars (32 s); the first run's tune
Signal menuTune();    // F major sevenths, 90 bpm, 12 bars (32 s)

}  // namespace quolm::assetgen
