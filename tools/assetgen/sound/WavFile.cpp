// WavFile.cpp — the canonical 44-byte header and interleaved samples.
#include "tools/assetgen/sound/WavFile.h"

#include <cmath>
#include <stdexcept>

namespace quolm::assetgen {

namespace {

// Encodes a Signal as a 16-bit PCM WAVE file in memory. The put helpers write fields and samples
// little-endian, and putTag writes the four-character chunk ids. encodeWav writes the 44-byte
// header, then each frame's samples with the channels interleaved; toPcm rejects any out-of-range
// sample, so one bad sample fails the whole encode.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::int16_t toPcm(float v) {
    // For example, 0.5 gives lround(16383.5) = 16384, and -1.0 gives -32767.
    const long s = std::lround(static_cast<double>(v) * 32767.0);
    if (s > 32767 || s < -32767) throw std::range_error("encodeWav: sample beyond full scale");
    return static_cast<std::int16_t>(s);
}

}  // namespace

std::vector<std::uint8_t> encodeWav(const Signal& signal) {
    if (signal.isStereo() && signal.right.size() != signal.left.size())
        throw std::invalid_argument("encodeWav: channels of different lengths");
    const std::uint32_t channels = static_cast<std::uint32_t>(signal.channels());
    // Two bytes per sample per channel, so 1000 stereo frames give 4000 bytes.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(signal.frames() * channels * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size counts everything after its own eight bytes: 36 header bytes plus the data.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, channels);
    put32(out, kSampleRate);
    put32(out, kSampleRate * channels * 2);
    put16(out, channels * 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (std::size_t i = 0; i < signal.frames(); ++i) {
        put16(out, static_cast<std::uint16_t>(toPcm(signal.left[i])));
        if (signal.isStereo()) put16(out, static_cast<std::uint16_t>(toPcm(signal.right[i])));
    }
    return out;
}

}  // namespace quolm::assetgen
