// Tunes.cpp — the scores. Melodies are written one token per sixteenth
// note: a note name starts a note, "-" holds it, "." is a rest. Drum lines
// use "x" (hit), "o" (accented or open) and "." per sixteenth.
#include "tools/assetgen/sound/Tunes.h"

#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/assetgen/sound/Instruments.h"
#include "tools/assetgen/sound/LoopMixer.h"

namespace quolm::assetgen {

namespace {

// Builds the three looping tunes by writing note and drum events into one LoopMixer per song and
// rendering it to a Signal. A Song turns the tempo into a whole number of frames per sixteenth and
// sizes the mixer to its bars. Every event is placed by an absolute step, bar * 16 + position in
// the bar, and converted to frames with that step size. Scores are strings: parseMelody turns
// token bars into Notes, chordOf maps a name to a bass root and a voicing, and drums, bassLine,
// arpeggio and pad each fill one bar. Each tune sets the echo first, then fills every bar, then
// adds its melodies, and renders last.
constexpr int kStepsPerBar = 16;

// "C4" = 60, "F#5" = 78, "Bb3" = 58.
double midiOf(const std::string& name) {
    static const std::map<char, int> kNames = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    // name.at(0) throws std::out_of_range on an empty name, and an unknown letter throws
    // invalid_argument.
    const auto letter = kNames.find(name.at(0));
    if (letter == kNames.end()) throw std::invalid_argument("not a note: " + name);
    int semitone = letter->second;
    std::size_t i = 1;
    // Only one sharp or flat is read, and whatever follows it must be the octave number.
    if (i < name.size() && name[i] == '#') ++semitone, ++i;
    else if (i < name.size() && name[i] == 'b') --semitone, ++i;
    // Octave -1 maps to 0, so "G#5" gives 12 * 6 + 8 = 80; std::stoi throws if no digits follow.
    return 12.0 * (std::stoi(name.substr(i)) + 1) + semitone;
}

// A played note, with both step and length in sixteenths, so its frame and duration come from the
// Song's step size.
struct Note {
    int step;    // from the start of the loop
    int length;  // in sixteenths
    double midi;
};

// One bar per string, sixteen tokens each.
std::vector<Note> parseMelody(const std::vector<std::string>& bars, int firstBar) {
    std::vector<Note> notes;
    // Steps count from the start of the loop, so with firstBar 4 the first token lands on step 64.
    int step = firstBar * kStepsPerBar;
    for (const std::string& bar : bars) {
        std::istringstream tokens(bar);
        std::string token;
        int count = 0;
        while (tokens >> token) {
            if (token == "-") {
                // A hold lengthens the last note pushed, even one from an earlier bar, so a tie
                // can cross a bar line.
                if (notes.empty()) throw std::invalid_argument("a hold before any note");
                ++notes.back().length;
            } else if (token != ".") {
                // For example "E5 - . E5" gives E5 at step s with length 2, a rest at s+2, and a
                // new E5 of length 1 at s+3.
                notes.push_back({step, 1, midiOf(token)});
            } else if (!notes.empty() && notes.back().step + notes.back().length == step) {
                // A rest ends the note before it; nothing to extend.
            }
            // Every token, rest included, takes exactly one sixteenth.
            ++step;
            ++count;
        }
        // Each bar must hold exactly sixteen tokens, so a miscount throws instead of shifting
        // every later note.
        if (count != kStepsPerBar) throw std::invalid_argument("a bar of " + std::to_string(count) + " steps: " + bar);
    }
    return notes;
}

struct Chord {
    double bass;                // MIDI of the bass root
    std::vector<double> tones;  // the chord's voicing for pad and arpeggio
};

Chord chordOf(const std::string& name) {
    static const std::map<std::string, Chord> kChords = {
        {"Am", {45, {57, 60, 64, 69}}},  {"F", {41, {57, 60, 65, 69}}},  {"C", {48, {55, 60, 64, 67}}},
        {"G", {43, {55, 59, 62, 67}}},   {"E", {40, {56, 59, 64, 68}}},  {"Em", {40, {55, 59, 64, 67}}},
        {"D", {38, {54, 57, 62, 66}}},   {"Fmaj7", {41, {57, 60, 64, 65}}}, {"Em7", {40, {55, 59, 62, 64}}},
        {"Dm7", {38, {53, 57, 60, 62}}}, {"Cmaj7", {36, {55, 59, 60, 64}}}, {"Bm", {47, {54, 59, 62, 66}}},
    };
    const auto found = kChords.find(name);
    // An unknown chord name throws; a known one is returned as a copy of the table entry.
    if (found == kChords.end()) throw std::invalid_argument("unknown chord " + name);
    return found->second;
}

// A loop of whole bars at a tempo whose sixteenth is a whole number of
// samples, so bar lines fall on exact frames.
class Song {
public:
    // The mixer spans the whole loop, bars * 16 * stepFrames frames; for example, 16 bars at 4725
    // frames per step give 1,209,600.
    Song(int bpm, int bars) : bars_(bars), stepFrames_(stepFramesOf(bpm)), mixer_(static_cast<std::size_t>(bars) * kStepsPerBar * stepFrames_) {}

    int bars() const { return bars_; }
    std::size_t frameOf(int step) const { return static_cast<std::size_t>(step) * stepFrames_; }
    // At 44100 Hz, 16 steps of 4725 frames last 75600 / 44100 ≈ 1.714 s.
    double secondsOf(int steps) const { return static_cast<double>(steps) * stepFrames_ / kSampleRate; }
    LoopMixer& mixer() { return mixer_; }

    // Hits `voice` on every "x" (gain) and "o" (accent) of a 16-step line.
    void drums(int bar, const std::string& pattern, const std::function<Voice(int)>& voice, double gain, double accent,
               double pan) {
        if (pattern.size() != kStepsPerBar) throw std::invalid_argument("a drum bar of the wrong length: " + pattern);
        for (int s = 0; s < kStepsPerBar; ++s) {
            if (pattern[s] == '.') continue;
            const int step = bar * kStepsPerBar + s;
            // Any character other than '.' is a hit: 'o' takes accent and every other character
            // takes gain. The voice gets the absolute step, which the snare, hat and shaker
            // helpers turn into a per-hit argument.
            mixer_.add(voice(step), frameOf(step), pattern[s] == 'o' ? accent : gain, pan);
        }
    }

    void melody(const std::vector<Note>& notes, double gain, double pan, double echo, double brightness) {
        for (const Note& n : notes)
            mixer_.add(leadNote(n.midi, secondsOf(n.length) * 0.92, brightness), frameOf(n.step), gain, pan, echo);
    }

private:
    static std::size_t stepFramesOf(int bpm) {
        const int perMinute = kSampleRate * 60;
        // At 44100 Hz, 140 bpm gives 2646000 / 560 = 4725 exactly, while 130 bpm would give
        // 5088.46 and throws.
        if (perMinute % (bpm * 4) != 0) throw std::invalid_argument("tempo without whole-sample sixteenths");
        return static_cast<std::size_t>(perMinute / (bpm * 4));
    }

    int bars_;
    // It is declared before mixer_ because the constructor sizes mixer_ from it, and members
    // initialise in declaration order.
    std::size_t stepFrames_;
    LoopMixer mixer_;
};

// Bass line from a 16-step rhythm: "r" root, "o" octave up, "f" fifth.
void bassLine(Song& song, int bar, const Chord& chord, const std::string& rhythm, double gain, double brightness) {
    for (int s = 0; s < kStepsPerBar; ++s) {
        // rhythm.at throws if the rhythm is shorter than sixteen characters.
        const char c = rhythm.at(s);
        // A '-' is consumed as part of the note before it, so a leading '-' or any '.' adds
        // nothing.
        if (c == '.' || c == '-') continue;
        int length = 1;
        while (s + length < kStepsPerBar && rhythm[s + length] == '-') ++length;
        // 'o' adds an octave and 'f' a fifth, and any other character plays the root; with the Am
        // bass at 45, 'o' gives 57.
        const double midi = chord.bass + (c == 'o' ? 12.0 : c == 'f' ? 7.0 : 0.0);
        const int step = bar * kStepsPerBar + s;
        song.mixer().add(bassNote(midi, song.secondsOf(length) * 0.85, brightness), song.frameOf(step), gain, 0.0);
    }
}

// Arpeggio through the chord's tones, one note every `every` sixteenths.
void arpeggio(Song& song, int bar, const Chord& chord, const std::vector<int>& order, int every, double gain,
              double octave, double decay, double echo) {
    int k = 0;
    // k counts the notes within the bar and restarts each bar; every 2 gives eight notes and every
    // 1 gives sixteen.
    for (int s = 0; s < kStepsPerBar; s += every, ++k) {
        // Both indices wrap: with order {0, 2, 1, 3} on the Am tones {57, 60, 64, 69} and octave
        // 12, the notes run 69, 76, 72, 81 and then repeat.
        const double midi = chord.tones[order[k % order.size()] % chord.tones.size()] + octave;
        // Successive notes alternate left and right.
        const double pan = (k % 2 == 0) ? -0.45 : 0.45;
        const int step = bar * kStepsPerBar + s;
        song.mixer().add(pluckNote(midi, decay), song.frameOf(step), gain, pan, echo);
    }
}

void pad(Song& song, int bar, const Chord& chord, double gain, double brightness) {
    // The last bar's chord fades out before the loop's end: the loop then
    // starts from near silence the first time it plays, and nothing long
    // hangs over the seam.
    const int length = bar == song.bars() - 1 ? 12 : kStepsPerBar;
    // The chord starts on the bar line and ends 0.1 s before its span does. At 90 bpm a full bar
    // is 16 * 7350 / 44100 ≈ 2.667 s, giving 2.567 s, and the last bar's 12 steps give 1.9 s.
    song.mixer().add(padChord(chord.tones, song.secondsOf(length) - 0.1, brightness), song.frameOf(bar * kStepsPerBar),
                     gain, 0.0, 0.15);
}

// The kicks ignore the step, while the other voices pass a number derived from it, so hits on
// different steps get different arguments.
Voice kickHit(int) { return kickDrum(1.0); }
Voice softKick(int) { return kickDrum(0.6); }
Voice snareHit(int step) { return snareDrum(static_cast<std::uint32_t>(step) * 131U + 1U); }
Voice closedHat(int step) { return hiHat(false, static_cast<std::uint32_t>(step) * 17U + 3U); }
Voice openHat(int step) { return hiHat(true, static_cast<std::uint32_t>(step) * 19U + 5U); }
Voice shake(int step) { return shaker(static_cast<std::uint32_t>(step) * 23U + 9U); }

}  // namespace

Signal levelTuneA() {
    // At 140 bpm and 16 bars, each step is 4725 frames.
    Song song(140, 16);
    const std::vector<std::string> progression = {"Am", "F", "C", "G", "Am", "F", "G", "E"};
    const std::vector<std::string> melodyA = {
        "E5 - . E5 A5 - . B5 C6 - B5 - A5 - - .",
        "A5 - . A5 C6 - . A5 F5 - - - . . . .",
        "G5 - . G5 E5 - . G5 C6 - B5 - G5 - - .",
        "D5 - - . G5 - . B5 D6 - - - B5 - - .",
        "E5 - . E5 A5 - . B5 C6 - D6 - E6 - - .",
        "F6 - - . E6 - . C6 A5 - - - . . C6 .",
        "B5 - . D6 - . B5 . G5 - - . B5 - . .",
        "G#5 - - . B5 - - . E6 - - - - - . .",
    };
    const std::vector<std::string> answer = {
        "A5 . C6 . E6 - - . G6 - E6 - D6 - C6 -",
        "A5 - - - C6 - - - F6 - E6 - C6 - A5 -",
        "B5 - D6 - G6 - - . F6 - D6 - B5 - - .",
        "E6 - - - D6 - - - B5 - - - G#5 - - -",
    };
    // The echo delay is three sixteenths, 14175 frames at this tempo.
    song.mixer().setEcho(song.frameOf(3), 0.38, 6);

    for (int bar = 0; bar < song.bars(); ++bar) {
        // The eight-chord progression plays twice over the sixteen bars.
        const Chord chord = chordOf(progression[bar % 8]);
        // Only the final bar gets the snare fill, just before the loop wraps.
        const bool fill = bar == 15;
        song.drums(bar, "o...x...o...x...", kickHit, 0.8, 1.0, 0.0);
        song.drums(bar, fill ? "....o...o.x.oxxx" : "....o.......o...", snareHit, 0.45, 0.6, 0.1);
        song.drums(bar, "x.x.x.x.x.x.x.x.", closedHat, 0.10, 0.14, 0.35);
        song.drums(bar, "..o...o...o...o.", openHat, 0.08, 0.10, -0.35);
        bassLine(song, bar, chord, "r-o.r-o.r-o.r.o.", 0.55, 0.7);
        pad(song, bar, chord, 0.16, 0.35);
        // Bars 0-3 and 12-15 get an arpeggio on every sixteenth, and the theme bars 4-11 get a
        // sparser one on every eighth.
        if (bar < 4 || bar >= 12)
            arpeggio(song, bar, chord, {0, 1, 2, 3, 2, 1}, 1, 0.12, 12.0, 0.09, 0.3);
        else
            arpeggio(song, bar, chord, {0, 2, 1, 3}, 2, 0.10, 12.0, 0.12, 0.3);
    }
    // Intro of four bars, the theme over eight, and an answer over the last
    // four, which leads back into the intro.
    song.melody(parseMelody(melodyA, 4), 0.30, -0.1, 0.3, 0.6);
    // The answer's four bars land on bars 12-15, after the theme's eight bars from bar 4.
    song.melody(parseMelody(answer, 12), 0.28, 0.1, 0.3, 0.7);
    return song.mixer().render(0.6f);
}

Signal levelTuneB() {
    // At 150 bpm each step is 4410 frames, and the 20 bars form five four-bar sections.
    Song song(150, 20);
    const std::vector<std::string> progression = {"Em", "C", "G", "D"};
    const std::vector<std::string> melodyA = {
        "B4 - E5 - G5 - B5 - A5 - G5 - E5 - - .",
        "E5 - G5 - C6 - - . B5 - G5 - E5 - - .",
        "D5 - G5 - B5 - D6 - C6 - B5 - G5 - - .",
        "F#5 - - . A5 - - . D6 - C6 - A5 - F#5 .",
    };
    const std::vector<std::string> melodyB = {
        "E6 - . B5 - . G5 - . E5 . G5 B5 - - .",
        "E6 - . C6 - . G5 - . E5 . G5 C6 - - .",
        "D6 - . B5 - . G5 - . D5 . G5 B5 - D6 -",
        "F#6 - - - E6 - D6 - C6 - A5 - F#5 - - .",
    };
    song.mixer().setEcho(song.frameOf(3), 0.35, 6);

    for (int bar = 0; bar < song.bars(); ++bar) {
        const Chord chord = chordOf(progression[bar % 4]);
        const int section = bar / 4;  // intro, theme, answer, breakdown, theme again
        const bool breakdown = section == 3;
        const bool lastBar = bar == song.bars() - 1;
        // The breakdown, bars 12-15, plays only its reduced parts; the continue skips the full
        // kit, bass and arpeggio below.
        if (breakdown) {
            song.drums(bar, "o.......o.......", kickHit, 0.6, 0.7, 0.0);
            song.drums(bar, "x.x.x.x.x.x.x.x.", shake, 0.12, 0.12, 0.3);
            pad(song, bar, chord, 0.24, 0.6);
            arpeggio(song, bar, chord, {0, 1, 2, 3, 2, 1, 0, 2}, 2, 0.14, 12.0, 0.18, 0.45);
            bassLine(song, bar, chord, "r-------r-------", 0.5, 0.3);
            continue;
        }
        song.drums(bar, "o..x..o.o..x..o.", kickHit, 0.75, 0.95, 0.0);
        // The fill falls on bar 19, the last before the loop wraps.
        song.drums(bar, lastBar ? "....o..x.xo.oxox" : "....o.......o...", snareHit, 0.45, 0.6, 0.1);
        song.drums(bar, "xxoxxxoxxxoxxxox", closedHat, 0.06, 0.12, 0.35);
        bassLine(song, bar, chord, "r--r--o-r--r--f-", 0.55, 0.9);
        pad(song, bar, chord, 0.12, 0.4);
        // The arpeggio is louder in the intro, section 0, and softer once the melody enters.
        arpeggio(song, bar, chord, {0, 2, 3, 1}, 1, section == 0 ? 0.13 : 0.08, 12.0, 0.07, 0.25);
    }
    song.melody(parseMelody(melodyA, 4), 0.30, -0.1, 0.3, 0.6);
    // melodyA sits on bars 4-7 and melodyB on bars 8-11, which leaves the breakdown without a
    // lead.
    song.melody(parseMelody(melodyB, 8), 0.28, 0.1, 0.3, 0.75);
    // After the breakdown the theme returns, doubled an octave up.
    song.melody(parseMelody(melodyA, 16), 0.26, -0.15, 0.3, 0.7);
    // A second parse gives an independent copy, raised an octave and mixed quieter as a double.
    std::vector<Note> high = parseMelody(melodyA, 16);
    for (Note& n : high) n.midi += 12.0;
    song.melody(high, 0.10, 0.3, 0.35, 0.5);
    return song.mixer().render(0.6f);
}

Signal menuTune() {
    // At 90 bpm each step is 7350 frames.
    Song song(90, 12);
    const std::vector<std::string> progression = {"Fmaj7", "Em7", "Dm7", "Cmaj7"};
    const std::vector<std::string> bells = {
        "A5 - - - - - C6 - - - E6 - - - - -",
        "D6 - - - - - B5 - - - G5 - - - - -",
        "F5 - - - A5 - - - C6 - - - D6 - - -",
        "E6 - - - - - - - . . . . . . . .",
        "A5 - - - C6 - - - E6 - - - G6 - - -",
        "E6 - - - - - D6 - - - B5 - - - - -",
        "C6 - - - - - A5 - - - F5 - - - A5 -",
        "G5 - - - - - - - - - - - . . . .",
    };
    // The echo delay is six sixteenths, 44100 frames at this tempo.
    song.mixer().setEcho(song.frameOf(6), 0.42, 7);

    for (int bar = 0; bar < song.bars(); ++bar) {
        const Chord chord = chordOf(progression[bar % 4]);
        pad(song, bar, chord, 0.30, 0.25);
        bassLine(song, bar, chord, "r-------f-------", 0.35, 0.1);
        arpeggio(song, bar, chord, {0, 1, 2, 3, 2, 1, 3, 2}, 2, 0.10, 12.0, 0.35, 0.4);
        // The drums enter at bar 4, together with the bells.
        if (bar >= 4) {
            song.drums(bar, "o...............", softKick, 0.35, 0.35, 0.0);
            song.drums(bar, "..x...x...x...x.", shake, 0.06, 0.06, 0.4);
        }
    }
    // The bells are parsed like a melody over bars 4-11 but played through bellNote. A six-step
    // note, written as 1.0 s, rings for 0.25 + 0.35 = 0.6 s, and notes on even steps pan left
    // while odd ones pan right.
    for (const Note& n : parseMelody(bells, 4))
        song.mixer().add(bellNote(n.midi, 0.25 + song.secondsOf(n.length) * 0.35), song.frameOf(n.step), 0.22,
                         n.step % 2 == 0 ? -0.2 : 0.2, 0.5);
    return song.mixer().render(0.89f);
}

}  // namespace quolm::assetgen
