// WavKinds.cpp — the kinds' headers, and their samples: tones through small
// IMA and MS ADPCM encoders written from the formats' descriptions, or noise.
#include "tests/backend/WavKinds.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "tests/backend/TestFiles.h"

namespace backendtest {

namespace {

// Format tags as written into the format chunk.
constexpr int kPcm = 1, kMsAdpcm = 2, kFloat = 3, kALaw = 6, kMuLaw = 7, kImaAdpcm = 0x11;

// IMA step sizes for indexes 0 to 88. `imaNibble` clamps the index to that range.
constexpr int kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// How the step index moves, chosen by a nibble's three magnitude bits.
constexpr int kImaIndexMoves[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
// Seven pairs of predictor weights in units of 1/256, as msBlock's division by 256 applies them.
constexpr int kMsCoefficients[14] = {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};
// Multipliers in 1/256 for the next delta, indexed by the 4-bit nibble.
constexpr int kMsAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};

// Masks both bytes, so a negative int is written as its low 16 two's-complement bits: -1 becomes
// FF FF.
void put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<int>(v & 0xFFFF));
    put16(out, static_cast<int>(v >> 16));
}

int clamp16(int v) { return std::clamp(v, -32768, 32767); }

// The tone's sample of a frame and channel, within 16 bits; loud enough
// that ADPCM overshoots and clamps now and then.
int toneAt(uint64_t frame, int channel) {
    // Each channel has its own frequency, so channels differ and a swapped channel would show.
    return static_cast<int>(30000 * std::sin(static_cast<double>(frame) * (0.031 + 0.017 * channel)));
}

bool adpcm(const WavKind& kind) { return kind.tag == kImaAdpcm || kind.tag == kMsAdpcm; }

// The predicted sample and step index of one IMA channel. `wavData` keeps one per channel across
// all blocks, so the index carries over from block to block.
struct ImaState {
    int predicted = 0;
    int index = 0;
};

// The nibble nearest the next sample, and the state the decoder reaches with it.
int imaNibble(ImaState& s, int sample) {
    // For example, with index 0 the step is 7. From a prediction of 0 to a sample of 10, the
    // difference passes 7 (nibble 4, 3 left) and then 3 (nibble 6), but not 1. The delta is 0 + 7
    // + 3 = 10, the prediction becomes 10 and the index moves to 6.
    const int step = kImaSteps[s.index];
    int difference = sample - s.predicted, nibble = 0;
    if (difference < 0) {
        nibble = 8;
        difference = -difference;
    }
    if (difference >= step) {
        nibble |= 4;
        difference -= step;
    }
    if (difference >= step / 2) {
        nibble |= 2;
        difference -= step / 2;
    }
    if (difference >= step / 4) nibble |= 1;
    // Rebuilds the delta from the nibble the way a decoder would, so the encoder's state tracks
    // the decoder's, not the exact sample.
    int delta = step >> 3;
    if (nibble & 4) delta += step;
    if (nibble & 2) delta += step >> 1;
    if (nibble & 1) delta += step >> 2;
    s.predicted = clamp16(s.predicted + (nibble & 8 ? -delta : delta));
    s.index = std::clamp(s.index + kImaIndexMoves[nibble & 7], 0, 88);
    return nibble;
}

// A header per channel (sample, step index, zero), then groups of eight
// samples a channel, four bytes each, the low nibble first.
std::string imaBlock(int channels, uint32_t frames, uint64_t first, std::vector<ImaState>& states) {
    std::string out;
    for (int c = 0; c < channels; ++c) {
        // Each block's header restarts the prediction at the tone's true value but keeps the step
        // index from the last block.
        states[c].predicted = toneAt(first, c);
        put16(out, states[c].predicted);
        out += static_cast<char>(states[c].index);
        out += '\0';
    }
    // Frame 0 is the header sample, so groups start at frame 1. With 2041 frames a block, the
    // groups start at 1, 9, … 2033: 255 groups of 4 bytes per channel.
    for (uint32_t group = 1; group < frames; group += 8) {
        for (int c = 0; c < channels; ++c) {
            for (uint32_t i = 0; i < 8; i += 2) {
                const int low = imaNibble(states[c], toneAt(first + group + i, c));
                const int high = imaNibble(states[c], toneAt(first + group + i + 1, c));
                out += static_cast<char>(low | high << 4);
            }
        }
    }
    return out;
}

// Predictor numbers, deltas, the second and then the first sample of each
// channel, then a nibble a sample, the high one first, channels interleaved.
std::string msBlock(int channels, uint32_t frames, uint64_t first) {
    int a[2], b[2], delta[2], previous[2], before[2];
    std::string out;
    for (int c = 0; c < channels; ++c) {
        // `first` is a block number times `frames`, so the predictor cycles through 0 to 6 by
        // block number plus channel.
        const int predictor = static_cast<int>((first / frames + static_cast<uint64_t>(c)) % 7);
        out += static_cast<char>(predictor);
        a[c] = kMsCoefficients[2 * predictor];
        b[c] = kMsCoefficients[2 * predictor + 1];
        // Every channel starts at the smallest delta, 16, which the adaptation below never goes
        // under.
        delta[c] = 16;
        before[c] = toneAt(first, c);
        previous[c] = toneAt(first + 1, c);
    }
    for (int c = 0; c < channels; ++c) put16(out, delta[c]);
    for (int c = 0; c < channels; ++c) put16(out, previous[c]);
    for (int c = 0; c < channels; ++c) put16(out, before[c]);
    int pending = -1;
    for (uint32_t f = 2; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            // The prediction weights the last sample by `a` and the one before by `b`, divided by
            // 256.
            const int predicted = (previous[c] * a[c] + before[c] * b[c]) / 256;
            // The nibble is the signed error over delta, clamped to -8..7 and stored as its low
            // four bits.
            const int nibble = std::clamp((toneAt(first + f, c) - predicted) / delta[c], -8, 7);
            before[c] = previous[c];
            previous[c] = clamp16(predicted + nibble * delta[c]);
            delta[c] = std::clamp(delta[c] * kMsAdaptation[nibble & 15] / 256, 16, 65535);
            // Pairs nibbles across channels and frames, the first of each pair in the high half of
            // the byte.
            if (pending < 0) {
                pending = nibble & 15;
            } else {
                out += static_cast<char>(pending << 4 | (nibble & 15));
                pending = -1;
            }
        }
    }
    return out;
}

}  // namespace

std::vector<WavKind> wavKinds() {
    return {
        {"pcm-8", kPcm, 8, false},
        {"pcm-16", kPcm, 16, false},
        {"pcm-24", kPcm, 24, false},
        {"pcm-32", kPcm, 32, false},
        {"float", kFloat, 32, false},
        {"mu-law", kMuLaw, 8, false},
        {"a-law", kALaw, 8, false},
        {"ima-adpcm", kImaAdpcm, 4, false},
        {"ms-adpcm", kMsAdpcm, 4, false},
        {"extensible-pcm-16", kPcm, 16, true},
        {"extensible-pcm-24", kPcm, 24, true},
        {"extensible-float", kFloat, 32, true},
        {"extensible-mu-law", kMuLaw, 8, true},
        {"extensible-ima-adpcm", kImaAdpcm, 4, true},
    };
}

WavBlock wavBlock(const WavKind& kind, int channels) {
    // Non-ADPCM blocks are a single frame.
    if (!adpcm(kind)) return {static_cast<uint32_t>(channels * kind.bits / 8), 1};
    // ADPCM blocks are 1024 bytes per channel. For mono IMA, (1024 − 4) × 2 = 2040 nibbles plus
    // the header sample makes 2041 frames. For mono MS, (1024 − 7) × 2 = 2034 plus two header
    // samples makes 2036.
    const uint32_t bytes = 1024 * static_cast<uint32_t>(channels);
    const uint32_t header = static_cast<uint32_t>((kind.tag == kImaAdpcm ? 4 : 7) * channels);
    const uint32_t samples = (bytes - header) * 2 / static_cast<uint32_t>(channels);
    return {bytes, samples + (kind.tag == kImaAdpcm ? 1 : 2)};
}

std::string wavHeader(const WavKind& kind, int rate, int channels, uint64_t blocks) {
    const WavBlock block = wavBlock(kind, channels);
    const uint64_t dataBytes = blocks * block.bytes;
    // Refuses lengths that would not fit the 32-bit data size, leaving room for the headers.
    if (dataBytes > 0xFFFFFFF0u) throw std::runtime_error("more sound than a WAV holds");
    std::string fmt;
    put16(fmt, kind.extensible ? 0xFFFE : kind.tag);
    put16(fmt, channels);
    put32(fmt, static_cast<uint32_t>(rate));
    // The byte rate is rate × block bytes / frames a block. Mono IMA at 22050 gives 22050 × 1024 /
    // 2041 = 11062.
    put32(fmt, static_cast<uint32_t>(static_cast<uint64_t>(rate) * block.bytes / block.frames));
    put16(fmt, static_cast<int>(block.bytes));
    put16(fmt, kind.bits);
    if (kind.extensible) {
        put16(fmt, 22);
        // An extensible chunk always has 22 extra bytes: the word after the extra size, a zero
        // speaker mask, the tag and 14 fixed bytes completing the sub-format.
        put16(fmt, adpcm(kind) ? static_cast<int>(block.frames) : kind.bits);  // samples a block, or valid bits
        put32(fmt, 0);                                                          // no speaker positions
        put16(fmt, kind.tag);
        fmt += std::string("\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 14);
    } else if (kind.tag == kImaAdpcm) {
        put16(fmt, 2);
        put16(fmt, static_cast<int>(block.frames));
    } else if (kind.tag == kMsAdpcm) {
        // 32 extra bytes: samples a block (2), the pair count (2) and seven pairs of two 2-byte
        // values (28).
        put16(fmt, 32);
        put16(fmt, static_cast<int>(block.frames));
        put16(fmt, 7);
        for (const int coefficient : kMsCoefficients) put16(fmt, coefficient);
    }
    std::string out = "RIFF";
    // Counts "WAVE", the format chunk's 8-byte header and body, and the data chunk's header and
    // samples, capped at what 32 bits hold.
    put32(out, static_cast<uint32_t>(std::min<uint64_t>(4 + 8 + fmt.size() + 8 + dataBytes, 0xFFFFFFFFu)));
    out += "WAVEfmt ";
    put32(out, static_cast<uint32_t>(fmt.size()));
    out += fmt;
    out += "data";
    put32(out, static_cast<uint32_t>(dataBytes));
    return out;
}

std::string wavData(const WavKind& kind, int channels, uint32_t blocks, bool noise) {
    const WavBlock block = wavBlock(kind, channels);
    std::string out;
    if (noise) {
        // The seed depends on the kind and channel count, so each shape's noise is the same from
        // run to run.
        std::mt19937 random(static_cast<uint32_t>(kind.tag * 1000 + kind.bits * 10 + channels));
        for (uint64_t i = 0; i < uint64_t{blocks} * block.bytes; ++i) out += static_cast<char>(random() & 0xFF);
        if (kind.tag == kMsAdpcm) {
            for (uint32_t b = 0; b < blocks; ++b) {
                for (int c = 0; c < channels; ++c) {
                    // MS noise blocks name predictors 0 to 6 only, all within the seven pairs the
                    // header lists.
                    out[b * block.bytes + static_cast<uint32_t>(c)] = static_cast<char>(random() % 7);
                }
            }
        }
        return out;
    }
    // One state per channel, shared by every block, because `imaBlock` keeps each step index.
    std::vector<ImaState> states(static_cast<size_t>(channels));
    for (uint32_t b = 0; b < blocks; ++b) {
        const uint64_t first = uint64_t{b} * block.frames;
        if (kind.tag == kImaAdpcm) {
            out += imaBlock(channels, block.frames, first, states);
            continue;
        }
        if (kind.tag == kMsAdpcm) {
            out += msBlock(channels, block.frames, first);
            continue;
        }
        // Here a block is one frame, so `first` is the frame number.
        for (int c = 0; c < channels; ++c) {
            const int sample = toneAt(first, c);
            if (kind.tag == kFloat) {
                const float value = static_cast<float>(sample) / 32768.0f;
                out.append(reinterpret_cast<const char*>(&value), 4);
            } else if (kind.tag != kPcm) {
                out += static_cast<char>((first * 7 + static_cast<uint64_t>(c)) & 0xFF);  // every code in turn
            } else if (kind.bits == 8) {
                // 8-bit PCM is unsigned: the 16-bit sample's high byte offset by 128.
                out += static_cast<char>(128 + sample / 256);
            } else {
                // The 16-bit sample widened, with a low part that changes.
                const uint32_t low = static_cast<uint32_t>(first * 40503u & 0xFFFF);
                // The sample fills the top 16 bits. Writing from byte 4 − bits/8 keeps the top 2,
                // 3 or 4 bytes, low byte first, so 16 bits gives exactly the sample and 24 and 32
                // add varying low bits.
                const uint32_t wide = static_cast<uint32_t>(sample) << 16 | low;
                for (int byte = 4 - kind.bits / 8; byte < 4; ++byte) out += static_cast<char>(wide >> (8 * byte));
            }
        }
    }
    return out;
}

void writeSparseWav(const std::string& path, const WavKind& kind, int rate, int channels, uint64_t blocks) {
    const std::string header = wavHeader(kind, rate, channels, blocks);
    writeText(path, header);
    // Sizes the file to the header plus every block, and the zero bytes that growing adds stand in
    // as the samples.
    std::filesystem::resize_file(path, header.size() + blocks * wavBlock(kind, channels).bytes);
}

}  // namespace backendtest
