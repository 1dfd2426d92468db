// GeneratedFolder.h — what the tool tests read from the build's output
// folder: files, the manifest's records, WAV samples and decoded pictures,
// plus the small signal measures the sound tests share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quolm::tooltest {

std::filesystem::path generatedFolder();
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);

struct ManifestRecord {
    std::string id;
    std::string path;
    std::string type;
};

// Reads a manifest with the program's own reader; throws on any fault.
std::vector<ManifestRecord> parseManifest(const std::string& text);
std::vector<ManifestRecord> readManifest();

struct Wav {
    int format = 0;  // 1: PCM
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::vector<double>> samples;  // per channel, in -1..1

    std::size_t frames() const { return samples.empty() ? 0 : samples[0].size(); }
    double seconds() const { return sampleRate ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

// Parses a RIFF/WAVE file; throws when the file is malformed.
Wav readWav(const std::filesystem::path& path);

// Strongest repeating period in a window of `x` starting at `start`, as a
// frequency in Hz (normalised autocorrelation, first peak near the best).
double estimatePitch(const std::vector<double>& x, std::size_t start, std::size_t length, int sampleRate);

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, row by row

    const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Decodes a PNG (libpng through Cairo) or a JPEG (libturbojpeg).
Picture readPicture(const std::filesystem::path& path);

}  // namespace quolm::tooltest
