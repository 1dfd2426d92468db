// GameAssets.h — the 52 asset ids the game object requests when it is
// made, in its order, written out here independently of the generator so
// the tests catch an id the generator forgets or misspells.
#pragma once

#include <string>
#include <vector>

namespace quolm::tooltest {

// Each asset id is paired with one of these three uses.
enum class Use { PICTURE, TUNE, EFFECT };

// An id exactly as the game requests it, together with its use.
struct GameAsset {
    std::string id;
    Use use;
};

// Builds a fresh list on each call, in request order: ten pictures (png and jpg), three tunes,
// then 39 effects (gameover, error, jump01 to jump10, hit01 to hit14, w1 to w10 and p1 to p3), 52
// in all.
inline std::vector<GameAsset> gameAssets() {
    std::vector<GameAsset> assets = {
        {"img/menu.png", Use::PICTURE}, {"img/tr.png", Use::PICTURE},   {"img/help.png", Use::PICTURE},
        {"img/bgt.jpg", Use::PICTURE},  {"img/bgt1.jpg", Use::PICTURE}, {"img/bgt2.jpg", Use::PICTURE},
        {"img/bgt3.jpg", Use::PICTURE}, {"img/bgt4.jpg", Use::PICTURE}, {"img/bgt5.jpg", Use::PICTURE},
        {"img/bgt6.jpg", Use::PICTURE}, {"audio/levela.wav", Use::TUNE}, {"audio/levelb.wav", Use::TUNE},
        {"audio/menu.wav", Use::TUNE},  {"audio/gameover.wav", Use::EFFECT}, {"audio/error.wav", Use::EFFECT},
        {"audio/jump01.wav", Use::EFFECT}, {"audio/jump02.wav", Use::EFFECT}, {"audio/jump03.wav", Use::EFFECT},
        {"audio/jump04.wav", Use::EFFECT}, {"audio/jump05.wav", Use::EFFECT}, {"audio/jump06.wav", Use::EFFECT},
        {"audio/jump07.wav", Use::EFFECT}, {"audio/jump08.wav", Use::EFFECT}, {"audio/jump09.wav", Use::EFFECT},
        {"audio/jump10.wav", Use::EFFECT}, {"audio/hit01.wav", Use::EFFECT}, {"audio/hit02.wav", Use::EFFECT},
        {"audio/hit03.wav", Use::EFFECT},  {"audio/hit04.wav", Use::EFFECT}, {"audio/hit05.wav", Use::EFFECT},
        {"audio/hit06.wav", Use::EFFECT},  {"audio/hit07.wav", Use::EFFECT}, {"audio/hit08.wav", Use::EFFECT},
        {"audio/hit09.wav", Use::EFFECT},  {"audio/hit10.wav", Use::EFFECT}, {"audio/hit11.wav", Use::EFFECT},
        {"audio/hit12.wav", Use::EFFECT},  {"audio/hit13.wav", Use::EFFECT}, {"audio/hit14.wav", Use::EFFECT},
        {"audio/w1.wav", Use::EFFECT},     {"audio/w2.wav", Use::EFFECT},    {"audio/w3.wav", Use::EFFECT},
        {"audio/w4.wav", Use::EFFECT},     {"audio/w5.wav", Use::EFFECT},    {"audio/w6.wav", Use::EFFECT},
        {"audio/w7.wav", Use::EFFECT},     {"audio/w8.wav", Use::EFFECT},    {"audio/w9.wav", Use::EFFECT},
        {"audio/w10.wav", Use::EFFECT},    {"audio/p1.wav", Use::EFFECT},    {"audio/p2.wav", Use::EFFECT},
        {"audio/p3.wav", Use::EFFECT},
    };
    return assets;
}

// "audio/jump" + 01..10 and the like.
inline std::string numberedId(const std::string& stem, int n, bool twoDigits) {
    // Adds a leading zero only when twoDigits is set and n is below 10, and always adds .wav. For
    // example, ("audio/jump", 1, true) gives "audio/jump01.wav", ("audio/w", 1, false) gives
    // "audio/w1.wav", and ("audio/hit", 14, true) gives "audio/hit14.wav".
    return stem + (twoDigits && n < 10 ? "0" : "") + std::to_string(n) + ".wav";
}

}  // namespace quolm::tooltest
