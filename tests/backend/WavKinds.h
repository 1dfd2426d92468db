// WavKinds.h — WAV files of every way of storing samples that SDL's loader
// takes: PCM of 8, 16, 24 and 32 bits, float, µ-law, A-law, IMA ADPCM and
// MS ADPCM, and WAVE_FORMAT_EXTENSIBLE around them; for checking that each
// loads as SDL's loader would, gives the samples it gives and is held to
// the device's cap by its header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace backendtest {

struct WavKind {
    const char* name;
    int tag;          // 1 PCM, 3 float, 6 A-law, 7 µ-law, 0x11 IMA ADPCM, 2 MS ADPCM
    int bits;         // of a sample as stored
    bool extensible;  // WAVE_FORMAT_EXTENSIBLE, with `tag` as its sub-format
};

std::vector<WavKind> wavKinds();

// A block of that kind: its bytes, and the frames SDL decodes of it (one
// frame a block but for ADPCM, whose blocks here are 1 KiB a channel).
struct WavBlock {
    uint32_t bytes;
    uint32_t frames;
};

WavBlock wavBlock(const WavKind& kind, int channels);

// The header of a WAV of that kind whose data chunk holds `blocks` blocks.
std::string wavHeader(const WavKind& kind, int rate, int channels, uint64_t blocks);

// `blocks` blocks of that kind: a tone as an encoder of the kind writes it
// (ADPCM by a small encoder here; µ-law and A-law sweeping every code), or
// noise, bytes at random (MS ADPCM blocks naming only the seven predictors
// every file has), which a decoder must take as SDL's does.
std::string wavData(const WavKind& kind, int channels, uint32_t blocks, bool noise);

// A WAV of that kind whose `blocks` blocks are all zero bytes, written as a
// sparse file: only its header takes room on disk.
void writeSparseWav(const std::string& path, const WavKind& kind, int rate, int channels, uint64_t blocks);

}  // namespace backendtest
