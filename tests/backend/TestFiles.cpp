// TestFiles.cpp — writes the tests' WAV and picture files.
#include "tests/backend/TestFiles.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace backendtest {

namespace {

void put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

std::string tempFolder(const std::string& name) {
    // Every folder made goes when the test process ends.
    static std::vector<std::filesystem::path>* folders = [] {
        auto* made = new std::vector<std::filesystem::path>();
        std::atexit([] {
            std::error_code ignored;
            for (const auto& folder : *folders) std::filesystem::remove_all(folder, ignored);
        });
        return made;
    }();
    const auto path = std::filesystem::temp_directory_path() /
                      ("quolm-backend-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    folders->push_back(path);
    return path.string();
}

std::string pcmWavHeader(int rate, int channels, int bits, uint32_t dataBytes) {
    const uint32_t align = static_cast<uint32_t>(channels * bits / 8);
    std::string out = "RIFF";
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
    const uint32_t samples = static_cast<uint32_t>(static_cast<int64_t>(frequency) * ms / 1000);
    std::string data;
    for (uint32_t i = 0; i < samples; ++i) {
        put16(data, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05))));
    }
    writeSamples(path, frequency, data);
}

void writeLevelWav(const std::string& path, int ms, int16_t level) {
    constexpr int kFrequency = 44100;
    std::string data;
    for (int i = 0; i < kFrequency * ms / 1000; ++i) put16(data, static_cast<uint16_t>(level));
    writeSamples(path, kFrequency, data);
}

void writeSparseWav(const std::string& path, int rate, int channels, int bits, uint64_t frames) {
    const auto data = static_cast<uint32_t>(frames * static_cast<uint64_t>(channels * bits / 8));
    const std::string header = pcmWavHeader(rate, channels, bits, data);
    writeText(path, header);
    std::filesystem::resize_file(path, header.size() + data);
}

void writePicture(const std::string& path, int width, int height,
                  const std::vector<uint32_t>& pixels, bool jpeg) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) throw std::runtime_error(SDL_GetError());
    for (int y = 0; y < height; ++y) {
        std::memcpy(static_cast<char*>(surface->pixels) + y * surface->pitch,
                    pixels.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 4);
    }
    const int failed = jpeg ? IMG_SaveJPG(surface, path.c_str(), 95) : IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (failed != 0) throw std::runtime_error(IMG_GetError());
}

void writeBlankPng(const std::string& path, int width, int height, int rows) {
    const auto chunk = [](std::string& out, const char* type, const std::string& data) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((data.size() >> shift) & 0xFF);
        const std::string body = type + data;
        out += body;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((crc >> shift) & 0xFF);
    };
    std::string header;
    for (const int value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((value >> shift) & 0xFF);
    }
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    // Each row: filter byte 0 and `width` black pixels, deflated as they come.
    z_stream zip{};
    deflateInit(&zip, Z_DEFAULT_COMPRESSION);
    const std::string row(static_cast<size_t>(width) + 1, '\0');
    std::string data;
    char buffer[65536];
    for (int y = 0; y <= rows; ++y) {
        const bool last = y == rows;
        zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        zip.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            zip.next_out = reinterpret_cast<Bytef*>(buffer);
            zip.avail_out = sizeof buffer;
            deflate(&zip, last ? Z_FINISH : Z_NO_FLUSH);
            data.append(buffer, sizeof buffer - zip.avail_out);
        } while (zip.avail_out == 0);
    }
    deflateEnd(&zip);
    std::string out("\x89PNG\r\n\x1a\n", 8);
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", data);
    chunk(out, "IEND", "");
    writeText(path, out);
}

void writeText(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

namespace {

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

std::string chunk(const std::string& id, const std::string& body) {
    std::string out = id;
    put32(out, static_cast<uint32_t>(body.size()));
    out += body;
    if (body.size() % 2 == 1) out += '\0';
    return out;
}

std::string wav(const WavShape& w) {
    std::string body = "WAVE" + w.before;
    if (w.formatChunk) {
        std::string fmt;
        const int align = w.blockAlign > 0 ? w.blockAlign : w.channels * w.bits / 8;
        put16(fmt, static_cast<uint16_t>(w.format));
        put16(fmt, static_cast<uint16_t>(w.channels));
        put32(fmt, static_cast<uint32_t>(w.rate));
        put32(fmt, static_cast<uint32_t>(w.rate * align));
        put16(fmt, static_cast<uint16_t>(align));
        put16(fmt, static_cast<uint16_t>(w.bits));
        if (w.format == 0x11) put16(fmt, 0);  // no extra bytes
        body += chunk("fmt ", fmt);
    }
    if (w.dataChunk) {
        body += "data";
        put32(body, static_cast<uint32_t>(w.claimedData >= 0 ? w.claimedData : static_cast<int64_t>(w.samples.size())));
        body += w.samples;
    }
    std::string out = "RIFF";
    put32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

std::string tone(size_t bytes) {
    std::string out;
    for (size_t i = 0; i < bytes; ++i) out += static_cast<char>(static_cast<int>(60 * std::sin(i * 0.3)));
    return out;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> wavVariants() {
    std::vector<std::pair<std::string, std::string>> out;
    const std::string samples = tone(22050 * 2 / 5);  // 200 ms of 16-bit mono
    WavShape plain;
    plain.samples = samples;
    out.emplace_back("plain", wav(plain));
    WavShape floats = plain;
    floats.format = 3;
    floats.channels = 2;
    floats.bits = 32;
    floats.samples = std::string(8000 * 8, '\0');
    out.emplace_back("float-stereo", wav(floats));
    WavShape bytes = plain;
    bytes.bits = 8;
    out.emplace_back("eight-bit", wav(bytes));
    WavShape listed = plain;
    listed.before = chunk("LIST", "INFOISFT" + std::string("\x05\0\0\0odd!!", 9));
    out.emplace_back("list-first", wav(listed));
    WavShape cut = plain;
    cut.claimedData = static_cast<int64_t>(samples.size()) * 2;
    out.emplace_back("data-cut-short", wav(cut));
    WavShape odd = plain;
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
    out.emplace_back("riff-only", std::string("RIFF\x04\0\0\0WAVE", 12));
    return out;
}

}  // namespace backendtest
