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

// A mono 16-bit PCM WAV around the samples.
static void writeSamples(const std::string& path, int frequency, const std::string& data) {
    std::string out = "RIFF";
    put32(out, 36 + static_cast<uint32_t>(data.size()));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<uint32_t>(frequency));
    put32(out, static_cast<uint32_t>(frequency) * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, static_cast<uint32_t>(data.size()));
    out += data;
    writeText(path, out);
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

}  // namespace backendtest
