// WavHeader.cpp — the chunks walked as SDL's loader walks them, and the
// format chunk checked as it checks it, with its verdicts. What SDL only
// finds out while decoding (an MS ADPCM block naming a predictor the format
// chunk lacks) is found out here only when the sound is converted.
#include "backend/media/WavHeader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "backend/media/RegularFile.h"

namespace lime {

namespace {

constexpr int kPcm = 0x0001;
constexpr int kMsAdpcm = 0x0002;
constexpr int kFloat = 0x0003;
constexpr int kALaw = 0x0006;
constexpr int kMuLaw = 0x0007;
constexpr int kImaAdpcm = 0x0011;
constexpr int kExtensible = 0xFFFE;

// SDL gives up on a file after this many chunks.
constexpr int kMostChunks = 10000;
// SDL reads no more of the format chunk: enough for 256 MS ADPCM predictors.
constexpr Uint32 kMostFormatBytes = 1046;

// MS ADPCM's seven predictors, which every such file must start with.
constexpr Sint16 kPresetCoefficients[14] = {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};

// The tail every sub-format of WAVE_FORMAT_EXTENSIBLE shares, after its tag.
constexpr unsigned char kGuidTail[14] = {0, 0, 0, 0, 16, 0, 128, 0, 0, 170, 0, 56, 155, 113};

Uint32 little32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<Uint32>(p[3]) << 24; }

int little16(const unsigned char* p) { return p[0] | p[1] << 8; }

[[noreturn]] void refuse(const char* why) { throw std::runtime_error(why); }

struct Chunk {
    Sint64 at = 0;  // where its body begins
    Uint32 length = 0;
    bool found = false;
};

// The format and data chunks, walked within the RIFF chunk's size (a zero
// size searching up to 4 GiB) and stopped at the first chunk that runs past
// the end of the file, cut there.
void walk(int fd, Sint64 size, Chunk& format, Chunk& data) {
    unsigned char head[12];
    if (readFileAt(fd, 0, head, 8) != 8) refuse("no RIFF header");
    Sint64 riffEnd = 0;
    Chunk chunk;
    if (std::memcmp(head, "RIFF", 4) == 0) {
        if (readFileAt(fd, 8, head + 8, 4) != 4 || std::memcmp(head + 8, "WAVE", 4) != 0) refuse("not a WAVE file");
        const Uint32 riff = std::min<Uint64>(little32(head + 4), static_cast<Uint64>(size - 8));
        riffEnd = 8 + (riff == 0 ? Sint64{UINT32_MAX} : Sint64{riff});
        chunk.at = 12;
    } else if (std::memcmp(head, "WAVE", 4) == 0) {
        // No RIFF header: SDL takes the chunks from there, up to 4 GiB.
        riffEnd = UINT32_MAX;
        chunk.at = 4;
    } else {
        refuse("not a WAVE file");
    }
    for (int count = 0;; ++count) {
        const Sint64 next = chunk.at + chunk.length + (chunk.length & 1);
        if (riffEnd <= next) break;
        if (count >= kMostChunks) refuse("too many chunks");
        unsigned char header[8];
        if (readFileAt(fd, next, header, 8) != 8) break;
        chunk.at = next + 8;
        chunk.length = static_cast<Uint32>(std::min<Sint64>(little32(header + 4), size - chunk.at));
        if (std::memcmp(header, "fmt ", 4) == 0 && !format.found) {
            if (data.found) refuse("format chunk after the data chunk");
            format = chunk;
            format.found = true;
        } else if (std::memcmp(header, "data", 4) == 0 && !data.found) {
            data = chunk;
            data.found = true;
        }
        // SDL looks no further: the fact chunk it would also read it ignores.
        if (format.found && data.found) break;
    }
    if (!format.found) refuse("no format chunk");
    if (!data.found) refuse("no data chunk");
}

// Checks of a PCM or float format; its frame count.
Uint64 pcmFrames(const WavHeader& h) {
    if (h.encoding == WavEncoding::Pcm && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32) {
        refuse("PCM of an unsupported sample size");
    }
    if (h.encoding == WavEncoding::Float && h.bits != 32) refuse("float of an unsupported sample size");
    if (h.channels * h.bits % (h.blockAlign * 8) != 0) refuse("unsupported block alignment");
    // Whole frames: SDL's count for every block alignment it takes but a
    // 24-bit one smaller than a frame, where SDL would run past the samples.
    return h.dataLength / static_cast<Uint32>(h.channels * h.bits / 8);
}

Uint64 lawFrames(const WavHeader& h) {
    if (h.bits != 8) refuse("companded samples of an unsupported size");
    if (h.blockAlign != h.channels) refuse("unsupported block alignment");
    return h.dataLength / static_cast<Uint32>(h.channels);
}

// An ADPCM block's samples after its header, as many as its data holds.
int samplesAfterHeader(const WavHeader& h, int headerBytes) {
    return (h.blockAlign - headerBytes) * 8 / (h.bits * h.channels);
}

// Only whole blocks are decoded: SDL drops a last block cut short.
Uint64 imaFrames(WavHeader& h, const unsigned char* fmt, Uint32 fmtBytes, int extraBytes, bool extensible) {
    if (h.bits != 4) refuse("IMA ADPCM of an unsupported sample size");
    const int headerBytes = 4 * h.channels;
    if (h.blockAlign < headerBytes || h.blockAlign % 4 != 0) refuse("invalid IMA ADPCM block size");
    // An extensible header gives it in place of the valid bits.
    if (!extensible) h.samplesPerBlock = fmtBytes >= 20 && extraBytes >= 2 ? little16(fmt + 18) : 0;
    const int fits = samplesAfterHeader(h, headerBytes);
    if (h.samplesPerBlock == 0) h.samplesPerBlock = fits + 1;
    if (fits < h.samplesPerBlock - 1) refuse("invalid IMA ADPCM samples per block");
    // Each channel's samples come in groups of eight; a block too small for
    // its last group stops SDL's decoding in the first block, with nothing.
    const int groups = (h.samplesPerBlock - 1 + 7) / 8;
    if (groups * 4 * h.channels > h.blockAlign - headerBytes) return 0;
    return Uint64{h.dataLength / static_cast<Uint32>(h.blockAlign)} * static_cast<Uint32>(h.samplesPerBlock);
}

Uint64 msFrames(WavHeader& h, const unsigned char* fmt, Uint32 fmtBytes, int extraBytes, bool extensible) {
    if (extensible) refuse("MS ADPCM in an extensible header");
    if (h.channels > 2) refuse("MS ADPCM of more than two channels");
    if (h.bits != 4) refuse("MS ADPCM of an unsupported sample size");
    const int headerBytes = 7 * h.channels;
    if (h.blockAlign < headerBytes) refuse("invalid MS ADPCM block size");
    if (fmtBytes < 22) refuse("no MS ADPCM predictors");
    h.samplesPerBlock = little16(fmt + 18);
    // A block names its predictor in a byte: only the first 256 count.
    const Uint32 pairs = std::min(little16(fmt + 20), 256);
    if (fmtBytes < 22 + pairs * 4) refuse("MS ADPCM predictors cut short");
    if (static_cast<Uint32>(extraBytes) < 4 + pairs * 4) refuse("MS ADPCM format chunk too small");
    if (pairs < 7) refuse("MS ADPCM without its seven predictors");
    h.coefficients.resize(pairs * 2);
    for (Uint32 i = 0; i < pairs * 2; ++i) {
        h.coefficients[i] = static_cast<Sint16>(little16(fmt + 22 + i * 2));
        if (i < 14 && h.coefficients[i] != kPresetCoefficients[i]) refuse("wrong MS ADPCM preset predictors");
    }
    const int fits = samplesAfterHeader(h, headerBytes);
    if (h.samplesPerBlock == 0) h.samplesPerBlock = fits + 2;
    // A block holds two frames in its header, so fewer than two is none at all.
    if (h.samplesPerBlock < 2 || fits < h.samplesPerBlock - 2) refuse("invalid MS ADPCM samples per block");
    return Uint64{h.dataLength / static_cast<Uint32>(h.blockAlign)} * static_cast<Uint32>(h.samplesPerBlock);
}

}  // namespace

SDL_AudioFormat WavHeader::format() const {
    switch (encoding) {
    case WavEncoding::Pcm:
        return bits == 8 ? AUDIO_U8 : bits == 16 ? AUDIO_S16LSB : AUDIO_S32LSB;  // 24 bits widened
    case WavEncoding::Float:
        return AUDIO_F32LSB;
    default:
        return AUDIO_S16SYS;
    }
}

Uint32 WavHeader::frameBytes() const { return SDL_AUDIO_BITSIZE(format()) / 8 * static_cast<Uint32>(channels); }

double WavHeader::durationMs() const { return rate > 0 ? static_cast<double>(frames) * 1000.0 / rate : 0; }

WavHeader readWavHeader(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) refuse("cannot be read");
    // Sizes and places in the file stay within what SDL's loader takes.
    if (info.st_size >= INT_MAX) refuse("2 GiB or more");
    const Sint64 size = info.st_size;
    Chunk formatChunk, dataChunk;
    walk(fd, size, formatChunk, dataChunk);

    unsigned char fmt[kMostFormatBytes] = {};
    const Uint32 fmtBytes = std::min(formatChunk.length, kMostFormatBytes);
    if (formatChunk.length < 14) refuse("format chunk too small");
    if (readFileAt(fd, formatChunk.at, fmt, fmtBytes) != fmtBytes) refuse("format chunk cannot be read");
    int tag = little16(fmt);
    WavHeader h;
    h.channels = little16(fmt + 2);
    const Uint32 rate = little32(fmt + 4);
    h.blockAlign = little16(fmt + 12);
    h.bits = fmtBytes >= 16 ? little16(fmt + 14) : 0;
    const int extraBytes = fmtBytes >= 18 ? little16(fmt + 16) : 0;
    if (tag == kPcm && fmtBytes < 16) refuse("no sample size");
    const bool extensible = tag == kExtensible;
    if (extensible) {
        if (fmtBytes < 40 || extraBytes < 22) refuse("extensible format chunk too small");
        h.samplesPerBlock = little16(fmt + 18);
        const int sub = little16(fmt + 24);
        const bool known = sub == kPcm || sub == kMsAdpcm || sub == kFloat || sub == kALaw || sub == kMuLaw ||
                           sub == kImaAdpcm;
        tag = known && std::memcmp(fmt + 26, kGuidTail, sizeof kGuidTail) == 0 ? sub : -1;
    }
    if (h.channels == 0 || h.channels > 255) refuse("unsupported channel count");
    if (rate == 0 || rate > INT_MAX) refuse("unsupported sample rate");
    h.rate = static_cast<int>(rate);
    switch (tag) {
    case kPcm: h.encoding = WavEncoding::Pcm; break;
    case kFloat: h.encoding = WavEncoding::Float; break;
    case kALaw: h.encoding = WavEncoding::ALaw; break;
    case kMuLaw: h.encoding = WavEncoding::MuLaw; break;
    case kImaAdpcm: h.encoding = WavEncoding::ImaAdpcm; break;
    case kMsAdpcm: h.encoding = WavEncoding::MsAdpcm; break;
    default: refuse("unsupported format");
    }
    if (fmtBytes < 16 || h.bits == 0) refuse("no sample size");
    if (h.blockAlign == 0) refuse("no block alignment");
    h.dataAt = dataChunk.at;
    h.dataLength = dataChunk.length;
    switch (h.encoding) {
    case WavEncoding::Pcm:
    case WavEncoding::Float: h.frames = pcmFrames(h); break;
    case WavEncoding::ALaw:
    case WavEncoding::MuLaw: h.frames = lawFrames(h); break;
    case WavEncoding::ImaAdpcm: h.frames = imaFrames(h, fmt, fmtBytes, extraBytes, extensible); break;
    case WavEncoding::MsAdpcm: h.frames = msFrames(h, fmt, fmtBytes, extraBytes, extensible); break;
    }
    // SDL hands the samples back with a 32-bit length.
    if (h.frames * h.frameBytes() > UINT32_MAX) refuse("more than 4 GiB of samples");
    return h;
}

}  // namespace lime
