// TestFiles.cpp — writes the tests' WAV and picture files.
#include "tests/backend/TestFiles.h"

#include <SDL.h>
#include <SDL_image.h>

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

void writeText(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace backendtest
