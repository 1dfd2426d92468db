// WavDecoding.cpp — the samples read by offset (pread) a piece of whole
// frames or blocks at a time, and decoded as SDL's loader decodes them: its
// rounding, its clamping, and the order it takes an IMA ADPCM block's
// nibbles in, so that a sound plays the same as it would through SDL.
#include "backend/media/WavDecoding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "backend/media/RegularFile.h"

namespace lime {

namespace {

// About this much of the file is read at a time.
constexpr size_t kPieceBytes = 64 * 1024;

constexpr Sint16 kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kImaIndexMoves[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kMsAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};

Sint16 clamp16(int value) { return static_cast<Sint16>(std::clamp(value, -32768, 32767)); }

Sint16 signed16(const Uint8* p) { return static_cast<Sint16>(p[0] | p[1] << 8); }

Sint16 muLaw(Uint8 byte) {
    const int bits = static_cast<Uint8>(~byte);
    const int exponent = (bits >> 4) & 7;
    const int step = 4 << (exponent + 1);
    const int magnitude = (0x80 << exponent) + step * (bits & 0xF) + step / 2 - 132;
    return static_cast<Sint16>(bits & 0x80 ? -magnitude : magnitude);
}

Sint16 aLaw(Uint8 byte) {
    const int bits = (byte & 0x7F) ^ 0x55;
    const int exponent = bits >> 4;
    int magnitude = ((bits & 0xF) | (exponent > 0 ? 0x10 : 0)) << 4 | 8;
    if (exponent > 1) magnitude <<= exponent - 1;
    return static_cast<Sint16>(byte & 0x80 ? magnitude : -magnitude);
}

std::array<Sint16, 256> lawTable(Sint16 (*decode)(Uint8)) {
    std::array<Sint16, 256> table{};
    for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = decode(static_cast<Uint8>(i));
    return table;
}

// One IMA ADPCM sample. The step index is kept as the block gave it and
// clamped where it is used, as SDL does.
Sint16 imaSample(int& index, Sint16 last, int nibble) {
    const int at = std::clamp(index, 0, 88);
    const int step = kImaSteps[at];
    index = at + kImaIndexMoves[nibble];
    // Shifts, not a product: the bits they drop are part of the format.
    int delta = step >> 3;
    if (nibble & 4) delta += step;
    if (nibble & 2) delta += step >> 1;
    if (nibble & 1) delta += step >> 2;
    if (nibble & 8) delta = -delta;
    return clamp16(last + delta);
}

// A whole IMA ADPCM block: a header of a sample and a step index per
// channel, then each channel's nibbles in turn, four bytes of them at a time.
void decodeImaBlock(const WavHeader& wav, const Uint8* block, Sint16* out) {
    const int channels = wav.channels;
    int index[256];
    for (int c = 0; c < channels; ++c) {
        out[c] = signed16(block + 4 * c);
        index[c] = static_cast<Sint8>(block[4 * c + 2]);
    }
    size_t at = static_cast<size_t>(4 * channels);
    Sint16* frame = out + channels;
    // The header checked that the block holds every group.
    for (int left = wav.samplesPerBlock - 1; left > 0;) {
        const int group = std::min(left, 8);
        for (int c = 0; c < channels; ++c) {
            Sint16 sample = frame[c - channels];
            int nibbles = 0;
            for (int i = 0; i < group; ++i) {
                // A short last group takes only the bytes it needs, and
                // the next channel's follow at once: so SDL reads them.
                nibbles = i & 1 ? nibbles >> 4 : block[at++];
                sample = imaSample(index[c], sample, nibbles & 0xF);
                frame[c + i * channels] = sample;
            }
        }
        frame += group * channels;
        left -= group;
    }
}

// A whole MS ADPCM block: a predictor, a delta and two samples per channel,
// then one nibble per sample, the channels interleaved.
void decodeMsBlock(const WavHeader& wav, const Uint8* block, Sint16* out) {
    const int channels = wav.channels;
    const int pairs = static_cast<int>(wav.coefficients.size() / 2);
    int first[2], second[2], delta[2];
    for (int c = 0; c < channels; ++c) {
        const int predictor = block[c];
        if (predictor >= pairs) throw std::runtime_error("an MS ADPCM block names a predictor its file lacks");
        first[c] = wav.coefficients[static_cast<size_t>(predictor) * 2];
        second[c] = wav.coefficients[static_cast<size_t>(predictor) * 2 + 1];
        delta[c] = block[channels + 2 * c] | block[channels + 2 * c + 1] << 8;
        // The later of the two samples comes first.
        out[channels + c] = signed16(block + 3 * channels + 2 * c);
        out[c] = signed16(block + 5 * channels + 2 * c);
    }
    const Uint8* nibbles = block + 7 * channels;
    const int count = (wav.samplesPerBlock - 2) * channels;
    for (int n = 0; n < count; ++n) {
        const int c = n % channels;
        const int nibble = n & 1 ? nibbles[n / 2] & 0xF : nibbles[n / 2] >> 4;
        Sint16* sample = out + 2 * channels + n;
        // In 32 bits, as SDL's sum (which a file's own predictors can carry
        // past them), and C's division, which rounds towards zero.
        const Sint64 sum = Sint64{sample[-channels]} * first[c] + Sint64{sample[-2 * channels]} * second[c];
        const int predicted = static_cast<Sint32>(static_cast<Uint32>(sum)) / 256;
        *sample = clamp16(predicted + delta[c] * (nibble >= 8 ? nibble - 16 : nibble));
        delta[c] = std::clamp(delta[c] * kMsAdaptation[nibble] / 256, 16, 65535);
    }
}

// Reads `count` bytes at `at`, zeros where the file ends sooner.
void readAt(int fd, Sint64 at, Uint8* out, size_t count) {
    const size_t got = readFileAt(fd, at, out, count);
    std::memset(out + got, 0, count - got);
}

// Frames of PCM, float or companded samples, a byte or more each.
bool decodeFrames(int fd, const WavHeader& wav, const std::function<bool(const Uint8*, size_t)>& piece) {
    const size_t stored = static_cast<size_t>(wav.channels * wav.bits / 8);
    const size_t given = wav.frameBytes();
    const size_t most = std::max<size_t>(kPieceBytes / stored, 1);
    static const std::array<Sint16, 256> muLawTable = lawTable(muLaw), aLawTable = lawTable(aLaw);
    std::vector<Uint8> in(std::min<Uint64>(most, wav.frames) * stored);
    std::vector<Uint8> out(stored == given ? 0 : in.size() / stored * given);
    for (Uint64 done = 0; done < wav.frames;) {
        const size_t frames = static_cast<size_t>(std::min<Uint64>(most, wav.frames - done));
        const size_t samples = frames * static_cast<size_t>(wav.channels);
        readAt(fd, wav.dataAt + static_cast<Sint64>(done * stored), in.data(), frames * stored);
        if (wav.encoding == WavEncoding::Pcm && wav.bits == 24) {
            // Into the top three bytes of 32.
            for (size_t i = 0; i < samples; ++i) {
                out[4 * i] = 0;
                std::memcpy(&out[4 * i + 1], &in[3 * i], 3);
            }
        } else if (wav.encoding == WavEncoding::MuLaw || wav.encoding == WavEncoding::ALaw) {
            const auto& table = wav.encoding == WavEncoding::MuLaw ? muLawTable : aLawTable;
            auto* to = reinterpret_cast<Sint16*>(out.data());
            for (size_t i = 0; i < samples; ++i) to[i] = table[in[i]];
        }
        if (!piece(stored == given ? in.data() : out.data(), frames * given)) return false;
        done += frames;
    }
    return true;
}

bool decodeBlocks(int fd, const WavHeader& wav, const std::function<bool(const Uint8*, size_t)>& piece) {
    const size_t blockBytes = static_cast<size_t>(wav.blockAlign);
    const size_t blockSamples = static_cast<size_t>(wav.samplesPerBlock) * static_cast<size_t>(wav.channels);
    const Uint64 blocks = wav.frames / static_cast<Uint64>(wav.samplesPerBlock);
    const size_t most = std::max<size_t>(kPieceBytes / blockBytes, 1);
    std::vector<Uint8> in(std::min<Uint64>(most, blocks) * blockBytes);
    std::vector<Sint16> out(in.size() / blockBytes * blockSamples);
    const auto decodeBlock = wav.encoding == WavEncoding::ImaAdpcm ? decodeImaBlock : decodeMsBlock;
    for (Uint64 done = 0; done < blocks;) {
        const size_t count = static_cast<size_t>(std::min<Uint64>(most, blocks - done));
        readAt(fd, wav.dataAt + static_cast<Sint64>(done * blockBytes), in.data(), count * blockBytes);
        for (size_t b = 0; b < count; ++b) decodeBlock(wav, in.data() + b * blockBytes, out.data() + b * blockSamples);
        if (!piece(reinterpret_cast<const Uint8*>(out.data()), count * blockSamples * sizeof(Sint16))) return false;
        done += count;
    }
    return true;
}

}  // namespace

bool decodeWav(int fd, const WavHeader& wav, const std::function<bool(const Uint8* bytes, size_t size)>& piece) {
    if (wav.encoding == WavEncoding::ImaAdpcm || wav.encoding == WavEncoding::MsAdpcm) {
        return decodeBlocks(fd, wav, piece);
    }
    return decodeFrames(fd, wav, piece);
}

}  // namespace lime
