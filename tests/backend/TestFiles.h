// TestFiles.h — small files the back end's tests read: WAV tones and
// PNG/JPEG pictures written on the spot, in a fresh temporary folder.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace backendtest {

// A fresh folder under the system's temporary folder, for one test.
std::string tempFolder(const std::string& name);

// A 16-bit mono WAV tone lasting `ms` milliseconds.
void writeWav(const std::string& path, int ms, int frequency = 22050);

// A 16-bit mono WAV holding one level throughout, at the mixer's own rate
// (so nothing resamples it): what is heard of it shows volumes exactly.
void writeLevelWav(const std::string& path, int ms, int16_t level);

// The header of a PCM WAV whose `dataBytes` bytes of samples follow it.
std::string pcmWavHeader(int rate, int channels, int bits, uint32_t dataBytes);

// A PCM WAV of `frames` frames whose bytes are all zero, written as a
// sparse file: however long the sound, only its header takes room on disk.
void writeSparseWav(const std::string& path, int rate, int channels, int bits, uint64_t frames);

// A picture from 0xAARRGGBB pixels, rows top down, as PNG or JPEG.
void writePicture(const std::string& path, int width, int height,
                  const std::vector<uint32_t>& pixels, bool jpeg = false);

// An 8-bit grey PNG whose header says `width` x `height` and whose image data
// holds `rows` black rows: all of them for a real picture, fewer for one
// that claims more than it holds. With a `claiming` chunk type, a chunk of
// that type comes before the image data, its header claiming `claimed`
// bytes where it holds a dozen.
void writeBlankPng(const std::string& path, int width, int height, int rows, const char* claiming = nullptr,
                   uint32_t claimed = 0);

void writeText(const std::string& path, const std::string& bytes);

// WAV files of many shapes, good and broken (plain, float, 8-bit, with a
// chunk before the format, cut short, without data or format, of formats
// SDL does not decode or with samples it cannot), as {name, bytes}: for
// checking that a sound loads exactly when SDL's loader takes the file.
std::vector<std::pair<std::string, std::string>> wavVariants();

// WAV files whose header alone cannot say what SDL's loader makes of their
// samples: MS ADPCM blocks naming a predictor the format chunk lacks (SDL
// refuses the file, or reads past its list), and block alignments smaller
// than a frame (SDL gives a part of a frame, or reads past the samples).
// Such a sound loads, and decodes to nothing or to its whole frames.
struct WavBeyondItsHeader {
    std::string name;
    std::string bytes;
    bool sdlTakesIt;
    int64_t decodedBytes;  // -1: its decoding fails
};

std::vector<WavBeyondItsHeader> wavsBeyondTheirHeaders();

}  // namespace backendtest
