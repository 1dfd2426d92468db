// TestFiles.cpp — writes the tests' WAV and picture files.
#include "tests/backend/TestFiles.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <unistd.h>

namespace backendtest {

namespace {

// Appends the low byte, then the high byte, so every multi-byte WAV field built here is
// little-endian: 0x1234 becomes 34 12.
void put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// Two little-endian halves, low half first: 0x12345678 becomes 78 56 34 12.
void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

// Returns an empty folder named after `name` and this process's id, and remembers it so that it is
// deleted when the process exits.
std::string tempFolder(const std::string& name) {
    // Every folder made goes when the test process ends.
    static std::vector<std::filesystem::path>* folders = [] {
        auto* made = new std::vector<std::filesystem::path>();
        std::atexit([] {
            std::error_code ignored;
            // Errors go to `ignored`, so a folder that is already gone or cannot be removed does
            // not throw during exit.
            for (const auto& folder : *folders) std::filesystem::remove_all(folder, ignored);
        });
        return made;
    }();
    const auto path = std::filesystem::temp_directory_path() /
                      ("quolm-backend-" + name + "-" + std::to_string(getpid()));
    // Clears anything already at this path, such as a folder from an earlier process that had the
    // same id, so the caller always starts with an empty folder.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    folders->push_back(path);
    return path.string();
}

// Builds a fixed 44-byte header: the RIFF size, a 16-byte format chunk, and the data chunk's id
// and length. For example, rate 44100, 2 channels and 16 bits give align 4 and a byte rate of
// 176400.
std::string pcmWavHeader(int rate, int channels, int bits, uint32_t dataBytes) {
    const uint32_t align = static_cast<uint32_t>(channels * bits / 8);
    std::string out = "RIFF";
    // The RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the format
    // chunk and 8 for the data chunk's header (36 in all), plus the samples.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<uint16_t>(channels));
    put32(out, static_cast<uint32_t>(rate));
    put32(out, static_cast<uint32_t>(rate) * align);
    put16(out, static_cast<uint16_t>(align));
    put16(out, static_cast<uint16_t>(bits));
    out += "data";
    put32(out, dataBytes);
    return out;
}

// A mono 16-bit PCM WAV around the samples.
static void writeSamples(const std::string& path, int frequency, const std::string& data) {
    writeText(path, pcmWavHeader(frequency, 1, 16, static_cast<uint32_t>(data.size())) + data);
}

void writeWav(const std::string& path, int ms, int frequency) {
    // Uses 64-bit arithmetic so that frequency × ms cannot overflow an int before the division.
    // For example, 22050 Hz for 500 ms gives 11025 samples.
    const uint32_t samples = static_cast<uint32_t>(static_cast<int64_t>(frequency) * ms / 1000);
    std::string data;
    for (uint32_t i = 0; i < samples; ++i) {
        // A sine of amplitude 8000 advancing 0.05 radians per sample. Its period depends only on
        // the sample count, not on `frequency`. The value is cast through int16_t so negative
        // samples keep their two's-complement bits.
        put16(data, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05))));
    }
    writeSamples(path, frequency, data);
}

void writeLevelWav(const std::string& path, int ms, int16_t level) {
    constexpr int kFrequency = 44100;
    std::string data;
    // Every sample equals `level`, so the file has a constant value with no waveform.
    for (int i = 0; i < kFrequency * ms / 1000; ++i) put16(data, static_cast<uint16_t>(level));
    writeSamples(path, kFrequency, data);
}

void writeSparseWav(const std::string& path, int rate, int channels, int bits, uint64_t frames) {
    // The data length is frames × channels × bytes per sample, stored in 32 bits. For example,
    // 2,880,000 frames of 16-bit stereo give 11,520,000 bytes.
    const auto data = static_cast<uint32_t>(frames * static_cast<uint64_t>(channels * bits / 8));
    const std::string header = pcmWavHeader(rate, channels, bits, data);
    writeText(path, header);
    // Growing the file fills the new bytes with zeros, so the samples read as silence without ever
    // being written.
    std::filesystem::resize_file(path, header.size() + data);
}

void writePicture(const std::string& path, int width, int height,
                  const std::vector<uint32_t>& pixels, bool jpeg) {
    // ARGB8888 stores each pixel as one 32-bit word, which matches the 0xAARRGGBB values in
    // `pixels`. `pixels` must hold width × height entries.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) throw std::runtime_error(SDL_GetError());
    for (int y = 0; y < height; ++y) {
        // Copies one row at a time because the surface's pitch can be larger than width × 4. A
        // single block copy would misplace every row after the first.
        std::memcpy(static_cast<char*>(surface->pixels) + y * surface->pitch,
                    pixels.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 4);
    }
    // JPEG is saved at quality 95. Both savers return 0 on success.
    const int failed = jpeg ? IMG_SaveJPG(surface, path.c_str(), 95) : IMG_SavePNG(surface, path.c_str());
    // The surface is freed before the error check, so a failed save does not leak it.
    SDL_FreeSurface(surface);
    if (failed != 0) throw std::runtime_error(IMG_GetError());
}

void writeBlankPng(const std::string& path, int width, int height, int rows, const char* claiming,
                   uint32_t claimed) {
    // Writes a PNG chunk: the big-endian `length` (which a caller may set to something other than
    // the data's size), the type and data, then a CRC-32 computed over the type and data only.
    const auto chunk = [](std::string& out, const char* type, const std::string& data, size_t length) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((length >> shift) & 0xFF);
        const std::string body = type + data;
        out += body;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((crc >> shift) & 0xFF);
    };
    std::string header;
    // The IHDR chunk starts with width and height as 4-byte big-endian values.
    for (const int value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((value >> shift) & 0xFF);
    }
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    // Each row: filter byte 0 and `width` black pixels, deflated as they come.
    z_stream zip{};
    // A single deflate stream covers every row, so the IDAT data is one valid zlib stream however
    // many rows are given.
    deflateInit(&zip, Z_DEFAULT_COMPRESSION);
    const std::string row(static_cast<size_t>(width) + 1, '\0');
    std::string data;
    char buffer[65536];
    // Runs `rows` + 1 times. The extra final pass feeds no input and uses Z_FINISH to close the
    // stream.
    for (int y = 0; y <= rows; ++y) {
        const bool last = y == rows;
        zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        zip.avail_in = last ? 0 : static_cast<uInt>(row.size());
        // Deflate is called again whenever it fills all 64 KiB of the buffer, because a full
        // buffer may mean more output is still waiting.
        do {
            zip.next_out = reinterpret_cast<Bytef*>(buffer);
            zip.avail_out = sizeof buffer;
            deflate(&zip, last ? Z_FINISH : Z_NO_FLUSH);
            data.append(buffer, sizeof buffer - zip.avail_out);
        } while (zip.avail_out == 0);
    }
    deflateEnd(&zip);
    std::string out("\x89PNG\r\n\x1a\n", 8);
    chunk(out, "IHDR", header, header.size());
    // The comment chunk's body is the keyword, a NUL and the text (13 bytes), but its length field
    // says `claimed`.
    if (claiming != nullptr) chunk(out, claiming, std::string("Comment\0words", 13), claimed);
    chunk(out, "IDAT", data, data.size());
    // IEND has no data, so its chunk is 12 bytes: zero length, the type and the CRC.
    chunk(out, "IEND", "", 0);
    writeText(path, out);
}

void writeText(const std::string& path, const std::string& bytes) {
    // Binary mode keeps every byte as given, with no newline translation.
    std::ofstream(path, std::ios::binary) << bytes;
}

namespace {

// Describes one WAV for `wav` to build. Each field defaults to a plain 16-bit mono PCM file at
// 22050 Hz, so each variant changes only what it tests.
struct WavShape {
    int format = 1;  // 1 PCM, 3 float, 0x11 IMA ADPCM, 0x55 MPEG
    int channels = 1;
    int rate = 22050;
    int bits = 16;
    int blockAlign = 0;  // 0: channels * bits / 8
    bool formatChunk = true;
    bool dataChunk = true;
    std::string before;        // chunks ahead of the format chunk
    std::string samples;
    int64_t claimedData = -1;  // the data chunk's stated length, when not the true one
};

// Builds one RIFF chunk. An odd-sized body gets a zero pad byte that is not counted in the length:
// "abc" becomes the id, 03 00 00 00, "abc" and 00, 12 bytes in all.
std::string chunk(const std::string& id, const std::string& body) {
    std::string out = id;
    put32(out, static_cast<uint32_t>(body.size()));
    out += body;
    if (body.size() % 2 == 1) out += '\0';
    return out;
}

std::string wav(const WavShape& w) {
    // Chunks in `before` go right after "WAVE", ahead of the format chunk.
    std::string body = "WAVE" + w.before;
    if (w.formatChunk) {
        std::string fmt;
        const int align = w.blockAlign > 0 ? w.blockAlign : w.channels * w.bits / 8;
        put16(fmt, static_cast<uint16_t>(w.format));
        put16(fmt, static_cast<uint16_t>(w.channels));
        put32(fmt, static_cast<uint32_t>(w.rate));
        // The byte rate is rate × align computed in int. For the default shape that is 22050 × 2 =
        // 44100.
        put32(fmt, static_cast<uint32_t>(w.rate * align));
        put16(fmt, static_cast<uint16_t>(align));
        put16(fmt, static_cast<uint16_t>(w.bits));
        // Only format 0x11 gets the 2-byte extra-size field, which makes that format chunk 18
        // bytes instead of 16.
        if (w.format == 0x11) put16(fmt, 0);  // no extra bytes
        body += chunk("fmt ", fmt);
    }
    if (w.dataChunk) {
        // The data chunk is written by hand rather than through `chunk`, so its length can be
        // `claimedData` and an odd sample count gets no pad byte.
        body += "data";
        put32(body, static_cast<uint32_t>(w.claimedData >= 0 ? w.claimedData : static_cast<int64_t>(w.samples.size())));
        body += w.samples;
    }
    std::string out = "RIFF";
    // The RIFF size covers "WAVE" and every chunk after it.
    put32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

// A format chunk's first 16 bytes.
std::string formatBody(int tag, int channels, uint32_t rate, int align, int bits) {
    std::string out;
    put16(out, static_cast<uint16_t>(tag));
    put16(out, static_cast<uint16_t>(channels));
    put32(out, rate);
    // The byte rate is rate × align wrapped to 32 bits. For example, the 0x80000000 rate with
    // align 2 gives a byte-rate field of 0.
    put32(out, rate * static_cast<uint32_t>(align));
    put16(out, static_cast<uint16_t>(align));
    put16(out, static_cast<uint16_t>(bits));
    return out;
}

// A RIFF WAVE file around the chunks, whose RIFF size is `size` when given.
std::string riff(const std::string& chunks, int64_t size = -1) {
    std::string out = "RIFF";
    // With no `size`, the RIFF size is the chunks plus 4 for "WAVE".
    put32(out, static_cast<uint32_t>(size >= 0 ? size : static_cast<int64_t>(chunks.size() + 4)));
    return out + "WAVE" + chunks;
}

// Bytes of a small sine, each between -60 and 60.
std::string tone(size_t bytes) {
    std::string out;
    for (size_t i = 0; i < bytes; ++i) out += static_cast<char>(static_cast<int>(60 * std::sin(i * 0.3)));
    return out;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> wavVariants() {
    std::vector<std::pair<std::string, std::string>> out;
    // 8820 bytes, which is 4410 16-bit samples at 22050 Hz.
    const std::string samples = tone(22050 * 2 / 5);  // 200 ms of 16-bit mono
    WavShape plain;
    plain.samples = samples;
    out.emplace_back("plain", wav(plain));
    WavShape floats = plain;
    floats.format = 3;
    floats.channels = 2;
    floats.bits = 32;
    // 64000 bytes of zero: 8000 frames of two 4-byte floats.
    floats.samples = std::string(8000 * 8, '\0');
    out.emplace_back("float-stereo", wav(floats));
    WavShape bytes = plain;
    bytes.bits = 8;
    // Keeps the same 8820 bytes, which as 8-bit samples are 8820 samples.
    out.emplace_back("eight-bit", wav(bytes));
    WavShape listed = plain;
    // The LIST body holds "INFO" and an ISFT sub-chunk of length 5. At 17 bytes it is odd, so
    // `chunk` pads it.
    listed.before = chunk("LIST", "INFOISFT" + std::string("\x05\0\0\0odd!!", 9));
    out.emplace_back("list-first", wav(listed));
    WavShape cut = plain;
    // The data chunk claims 17640 bytes but holds only 8820.
    cut.claimedData = static_cast<int64_t>(samples.size()) * 2;
    out.emplace_back("data-cut-short", wav(cut));
    WavShape odd = plain;
    // 1001 bytes: 500 whole 16-bit samples and one byte more.
    odd.samples = samples.substr(0, 1001);
    out.emplace_back("odd-length", wav(odd));
    WavShape empty = plain;
    empty.samples.clear();
    out.emplace_back("empty-data", wav(empty));
    WavShape noData = plain;
    noData.dataChunk = false;
    out.emplace_back("no-data", wav(noData));
    WavShape noFormat = plain;
    noFormat.formatChunk = false;
    out.emplace_back("no-format", wav(noFormat));
    WavShape mpeg = plain;
    mpeg.format = 0x55;
    out.emplace_back("mpeg", wav(mpeg));
    WavShape adpcm = plain;
    adpcm.format = 0x11;
    adpcm.bits = 4;
    adpcm.blockAlign = 256;
    adpcm.samples = std::string(1024, '\x7f');
    out.emplace_back("adpcm-garbage", wav(adpcm));
    WavShape silentChannels = plain;
    silentChannels.channels = 0;
    out.emplace_back("no-channels", wav(silentChannels));
    WavShape noRate = plain;
    noRate.rate = 0;
    out.emplace_back("no-rate", wav(noRate));
    // Twelve bytes: a RIFF size of 4 that covers only "WAVE", with no chunks at all.
    out.emplace_back("riff-only", std::string("RIFF\x04\0\0\0WAVE", 12));

    // The chunks around the samples, as SDL walks them.
    const std::string pcm = chunk("fmt ", formatBody(1, 1, 22050, 2, 16)), data = chunk("data", samples);
    out.emplace_back("no-riff-header", "WAVE" + pcm + data);
    out.emplace_back("riff-size-zero", riff(pcm + data, 0));
    // A RIFF size of 28 covers "WAVE" and the 24-byte format chunk, so the data chunk lies outside
    // it.
    out.emplace_back("riff-size-ends-before-data", riff(pcm + data, static_cast<uint32_t>(4 + pcm.size())));
    out.emplace_back("format-after-data", riff(data + pcm));
    // The first data chunk holds 300 bytes; the full data chunk follows it.
    out.emplace_back("two-data-chunks", riff(pcm + chunk("data", samples.substr(0, 300)) + data));
    out.emplace_back("two-format-chunks", riff(pcm + chunk("fmt ", formatBody(1, 2, 8000, 4, 16)) + data));
    // A LIST chunk of length 3 with no pad byte, so the format chunk starts one byte earlier than
    // a padded layout would put it.
    out.emplace_back("odd-chunk-unpadded", riff("LIST" + std::string("\x03\0\0\0abc", 7) + pcm + data));
    std::string junk;
    // Each empty junk chunk is 8 bytes. Together with the format and data chunks, 9998 of them
    // make 10000 chunks, and one more below makes 10001.
    for (int i = 0; i < 9998; ++i) junk += chunk("junk", "");
    out.emplace_back("10000-chunks", riff(junk + pcm + data));
    out.emplace_back("10001-chunks", riff(junk + chunk("junk", "") + pcm + data));
    // A 13-byte format body is odd, so `chunk` pads it. A 14-byte body stops just before the
    // bits-per-sample field.
    out.emplace_back("format-13-bytes", riff(chunk("fmt ", formatBody(1, 1, 22050, 2, 16).substr(0, 13)) + data));
    out.emplace_back("format-14-bytes", riff(chunk("fmt ", formatBody(1, 1, 22050, 2, 16).substr(0, 14)) + data));
    // A 17-byte format body, with a trailing byte after the 16 standard ones and then a pad byte.
    out.emplace_back("format-chunk-padded", riff(chunk("fmt ", formatBody(1, 1, 22050, 2, 16) + "x") + data));
    // Formats and block sizes SDL takes or refuses.
    const auto shape = [&](const std::string& name, const std::string& format, const std::string& bytes) {
        out.emplace_back(name, riff(chunk("fmt ", format) + chunk("data", bytes)));
    };
    shape("block-align-zero", formatBody(1, 1, 22050, 0, 16), samples);
    // Stereo 16-bit frames are 4 bytes, but the block align says 2.
    shape("block-align-half-a-frame", formatBody(1, 2, 22050, 2, 16), samples.substr(0, 1001));
    shape("block-align-two-frames", formatBody(1, 2, 22050, 8, 16), samples);
    // 1202 bytes: 200 frames of 6 bytes and 2 bytes over. The 32-bit case below has 1001 bytes:
    // 125 frames of 8 and 1 over.
    shape("pcm-24-stereo", formatBody(1, 2, 22050, 6, 24), samples.substr(0, 1202));
    shape("pcm-32-stereo", formatBody(1, 2, 22050, 8, 32), samples.substr(0, 1001));
    shape("pcm-12-bit", formatBody(1, 1, 22050, 2, 12), samples);
    shape("float-64-bit", formatBody(3, 1, 22050, 8, 64), samples);
    shape("channels-256", formatBody(1, 256, 22050, 512, 16), samples);
    shape("rate-past-int", formatBody(1, 1, 0x80000000u, 2, 16), samples);
    shape("mu-law-stereo", formatBody(7, 2, 8000, 2, 8), samples.substr(0, 999));
    shape("a-law", formatBody(6, 1, 8000, 1, 8), samples);
    shape("mu-law-16-bit", formatBody(7, 1, 8000, 2, 16), samples);
    shape("a-law-block-align-two", formatBody(6, 1, 8000, 2, 8), samples);
    const auto extra = [](std::initializer_list<int> words) {
        std::string bytes;
        for (const int word : words) put16(bytes, static_cast<uint16_t>(word));
        return bytes;
    };
    const std::string noise = tone(4096);
    // With a 256-byte block per channel, 4 header bytes leave 252 bytes, which is 504 nibbles,
    // plus the header sample gives 505 samples a block.
    shape("ima-adpcm-stereo", formatBody(0x11, 2, 22050, 512, 4) + extra({2, 505}), noise.substr(0, 2048));
    // 2034 samples a channel after the header: a last group of two, whose
    // bytes SDL takes one channel right after the other.
    shape("ima-adpcm-stereo-short-last-group", formatBody(0x11, 2, 22050, 2048, 4) + extra({2, 2035}),
          noise.substr(0, 4096));
    // The format chunk stops at 16 bytes, with no extra-size field or samples-per-block value.
    shape("ima-adpcm-no-extra-bytes", formatBody(0x11, 1, 22050, 256, 4), noise.substr(0, 512));
    shape("ima-adpcm-fewer-samples", formatBody(0x11, 1, 22050, 256, 4) + extra({2, 100}), noise.substr(0, 512));
    // Each 256-byte mono block holds 505 samples, so 506 is one more than fits.
    shape("ima-adpcm-one-sample-too-many", formatBody(0x11, 1, 22050, 256, 4) + extra({2, 506}), noise.substr(0, 512));
    shape("ima-adpcm-3-bit", formatBody(0x11, 1, 22050, 256, 3) + extra({2, 0}), noise.substr(0, 512));
    shape("ima-adpcm-block-of-258", formatBody(0x11, 1, 22050, 258, 4) + extra({2, 0}), noise.substr(0, 516));
    shape("ima-adpcm-three-channels", formatBody(0x11, 3, 22050, 120, 4) + extra({2, 0}), noise.substr(0, 1200));
    // 612 bytes: two full 256-byte blocks and 100 bytes of a third.
    shape("ima-adpcm-last-block-cut", formatBody(0x11, 1, 22050, 256, 4) + extra({2, 505}), noise.substr(0, 612));
    // Three bytes, less than the 4-byte header of one mono channel.
    shape("ima-adpcm-less-than-a-header", formatBody(0x11, 1, 22050, 256, 4) + extra({2, 505}), noise.substr(0, 3));
    // Stereo blocks of 1028 bytes: SDL finds the last group of eight
    // samples cut short in the first block, and gives no samples at all.
    shape("ima-adpcm-stereo-groups-cut", formatBody(0x11, 2, 22050, 1028, 4) + extra({2, 0}), noise.substr(0, 2056));
    // MS ADPCM: the seven predictors every file has, and the blocks' own.
    const std::initializer_list<int> presets = {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};
    // Builds an MS ADPCM format chunk: 256 bytes a block per channel, then the extra size (4 plus
    // 2 bytes per value), samples per block, the pair count and the values. With the presets, that
    // is 32 extra bytes and 7 pairs.
    const auto msFormat = [&](int channels, int samplesPerBlock, std::vector<int> coefficients) {
        std::string format = formatBody(2, channels, 22050, 256 * channels, 4);
        put16(format, static_cast<uint16_t>(4 + coefficients.size() * 2));
        put16(format, static_cast<uint16_t>(samplesPerBlock));
        put16(format, static_cast<uint16_t>(coefficients.size() / 2));
        for (const int c : coefficients) put16(format, static_cast<uint16_t>(c));
        return format;
    };
    // Takes whole blocks of noise and sets each channel's first header byte, its predictor index,
    // to (block + channel) modulo `predictors`, so every index used stays below the count given.
    const auto msBlocks = [&](int channels, int blocks, int predictors) {
        std::string bytes = noise.substr(0, static_cast<size_t>(256 * channels * blocks));
        for (int b = 0; b < blocks; ++b) {
            for (int c = 0; c < channels; ++c) {
                bytes[static_cast<size_t>(256 * channels * b + c)] = static_cast<char>((b + c) % predictors);
            }
        }
        return bytes;
    };
    std::vector<int> eight = presets;
    eight.insert(eight.end(), {300, -100});
    // A mono 256-byte block has 7 header bytes and 249 bytes of nibbles: 498 samples plus the 2
    // header samples, 500 in all.
    shape("ms-adpcm", msFormat(1, 500, presets), msBlocks(1, 3, 7));
    shape("ms-adpcm-stereo", msFormat(2, 500, presets), msBlocks(2, 2, 7) + noise.substr(0, 100));
    shape("ms-adpcm-eighth-predictor", msFormat(1, 500, eight), msBlocks(1, 4, 8));
    // An eighth predictor of -32768 twice, over two samples of -32768: the
    // prediction's sum reaches 2^31, and SDL's 32 bits wrap it to -2^31.
    std::vector<int> loudest = presets;
    loudest.insert(loudest.end(), {-32768, -32768});
    // One 256-byte block: predictor index 7 (the eighth pair), delta 16, two header samples of
    // -32768, and 249 zero bytes of nibbles.
    std::string wrapping = std::string(1, '\x07') + std::string("\x10\0\0\x80\0\x80", 6) + std::string(249, '\0');
    shape("ms-adpcm-predictions-past-32-bits", msFormat(1, 500, loudest), wrapping);
    shape("ms-adpcm-samples-per-block-zero", msFormat(1, 0, presets), msBlocks(1, 2, 7));
    shape("ms-adpcm-samples-per-block-one", msFormat(1, 1, presets), msBlocks(1, 2, 7));
    // 501 samples a block is one more than the 500 a 256-byte mono block holds.
    shape("ms-adpcm-samples-per-block-too-many", msFormat(1, 501, presets), msBlocks(1, 2, 7));
    // Drops the last pair, leaving 12 values and 6 pairs, with predictor indexes kept below 6.
    const std::vector<int> six(presets.begin(), presets.end() - 2);
    shape("ms-adpcm-six-predictors", msFormat(1, 500, six), msBlocks(1, 2, 6));
    std::vector<int> wrong = presets;
    // Changes the second value of the seventh pair, so the list no longer matches the presets.
    wrong[13] = -231;
    shape("ms-adpcm-wrong-presets", msFormat(1, 500, wrong), msBlocks(1, 2, 7));
    // The format says 3 channels with 768-byte blocks; the 768 bytes given were built as three
    // mono blocks.
    shape("ms-adpcm-three-channels", msFormat(3, 500, presets), msBlocks(1, 3, 7));
    // WAVE_FORMAT_EXTENSIBLE: the sub-format's GUID says what the samples are.
    const auto extensible = [&](int tag, int channels, int align, int bits, int valid, int extraBytes) {
        std::string format = formatBody(0xFFFE, channels, 22050, align, bits);
        put16(format, static_cast<uint16_t>(extraBytes));
        put16(format, static_cast<uint16_t>(valid));
        put32(format, 0);
        put16(format, static_cast<uint16_t>(tag));
        format += std::string("\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 14);
        return format;
    };
    shape("extensible-pcm-24-in-32", extensible(1, 1, 4, 32, 24, 22), samples);
    shape("extensible-a-law", extensible(6, 2, 2, 8, 8, 22), samples);
    shape("extensible-ima-adpcm-samples-from-valid-bits", extensible(0x11, 1, 256, 4, 10, 22), noise.substr(0, 512));
    shape("extensible-ms-adpcm", extensible(2, 1, 256, 4, 500, 22), msBlocks(1, 2, 7));
    // The extra size says 20 while 22 bytes follow.
    shape("extensible-too-small", extensible(1, 1, 2, 16, 16, 20), samples);
    // 38 bytes drops the last two bytes of the sub-format.
    shape("extensible-cut-short", extensible(1, 1, 2, 16, 16, 22).substr(0, 38), samples);
    shape("extensible-mpeg", extensible(0x55, 1, 2, 16, 16, 22), samples);
    return out;
}

}  // namespace backendtest

namespace backendtest {

std::vector<WavBeyondItsHeader> wavsBeyondTheirHeaders() {
    std::vector<WavBeyondItsHeader> out;
    const std::string samples = tone(1000);
    // An MS ADPCM mono format chunk with 256-byte blocks. The words below add an extra size of 32,
    // 500 samples a block, 7 pairs and the presets.
    std::string ms = formatBody(2, 1, 22050, 256, 4);
    for (const int word : {32, 500, 7, 256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232}) {
        put16(ms, static_cast<uint16_t>(word));
    }
    // 768 bytes are three 256-byte blocks. Bytes 0, 256 and 512 are their predictor indexes, and
    // only the second block's index goes past the seven pairs.
    std::string blocks = samples.substr(0, 768);
    blocks[0] = 3;
    blocks[256] = 9;  // the second block names a ninth predictor of seven
    blocks[512] = 0;
    out.push_back({"ms-adpcm-predictor-past-the-list", riff(chunk("fmt ", ms) + chunk("data", blocks)), false, -1});
    blocks[256] = 7;  // one past the last
    out.push_back({"ms-adpcm-predictor-one-past-the-list", riff(chunk("fmt ", ms) + chunk("data", blocks)), true, -1});
    // 101 bytes: 33 frames of 24 bits, each widened to 32.
    out.push_back({"pcm-24-block-align-of-a-byte",
                   riff(chunk("fmt ", formatBody(1, 1, 22050, 1, 24)) + chunk("data", samples.substr(0, 101))), true,
                   33 * 4});
    // 100 bytes: 12 stereo float frames and half of one.
    out.push_back({"float-stereo-block-align-of-a-sample",
                   riff(chunk("fmt ", formatBody(3, 2, 22050, 4, 32)) + chunk("data", samples.substr(0, 100))), true,
                   12 * 8});
    return out;
}

}  // namespace backendtest
