// SoundCheck.cpp — the WAV file seen through a reader that passes over the
// samples of a plain PCM or float file: SDL's loader reads the data chunk
// in one piece into memory it never touches again before handing it back,
// so leaving that memory unwritten changes nothing of its verdict.
#include "backend/SoundCheck.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace lime {

namespace {

// A data chunk read smaller than this is read for real.
constexpr size_t kSkimFrom = 4096;
// Chunks looked at for the format and the data before giving up skimming.
constexpr int kMostChunks = 64;

struct Skim {
    SDL_RWops* file = nullptr;
    Sint64 size = 0;
    Sint64 position = 0;
    Sint64 dataStart = -1;  // where the samples begin; -1: read everything
};

Skim& skimOf(SDL_RWops* rw) { return *static_cast<Skim*>(rw->hidden.unknown.data1); }

Sint64 skimSize(SDL_RWops* rw) { return skimOf(rw).size; }

Sint64 skimSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    Skim& skim = skimOf(rw);
    const Sint64 at = SDL_RWseek(skim.file, offset, whence);
    if (at >= 0) skim.position = at;
    return at;
}

size_t skimRead(SDL_RWops* rw, void* buffer, size_t size, size_t count) {
    Skim& skim = skimOf(rw);
    if (size == 0 || count == 0) return 0;
    if (skim.position == skim.dataStart && size * count >= kSkimFrom) {
        // The samples: counted, not read.
        const Sint64 left = skim.size - skim.position;
        const size_t items = static_cast<size_t>(std::min<Sint64>(left, static_cast<Sint64>(size * count))) / size;
        skimSeek(rw, static_cast<Sint64>(items * size), RW_SEEK_CUR);
        return items;
    }
    const size_t items = SDL_RWread(skim.file, buffer, size, count);
    skim.position += static_cast<Sint64>(items * size);
    return items;
}

size_t skimWrite(SDL_RWops*, const void*, size_t, size_t) { return 0; }

// The file is closed by checkWav, not by SDL.
int skimClose(SDL_RWops*) { return 0; }

uint32_t little32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Where a plain PCM or float file's samples begin; -1 for any other file.
Sint64 samplesOf(SDL_RWops* file, Sint64 size) {
    unsigned char header[12];
    if (SDL_RWseek(file, 0, RW_SEEK_SET) != 0 || SDL_RWread(file, header, 1, 12) != 12) return -1;
    int format = -1;
    Sint64 at = 12;
    for (int chunk = 0; chunk < kMostChunks && at + 8 <= size; ++chunk) {
        unsigned char head[10];
        if (SDL_RWseek(file, at, RW_SEEK_SET) != at || SDL_RWread(file, head, 1, 8) != 8) return -1;
        const uint32_t length = little32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (length < 2 || SDL_RWread(file, head + 8, 1, 2) != 2) return -1;
            format = head[8] | head[9] << 8;
        } else if (std::memcmp(head, "data", 4) == 0) {
            return format == 1 || format == 3 ? at + 8 : -1;
        }
        at += 8 + static_cast<Sint64>(length) + (length & 1);
    }
    return -1;
}

}  // namespace

bool checkWav(const char* path, double* durationMs) {
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (file == nullptr) return false;
    Skim skim;
    skim.file = file;
    skim.size = SDL_RWsize(file);
    // Only WAV files are sounds here, device or not.
    char magic[12] = {};
    const bool wav = skim.size >= 12 && SDL_RWread(file, magic, 1, 12) == 12 && std::memcmp(magic, "RIFF", 4) == 0 &&
                     std::memcmp(magic + 8, "WAVE", 4) == 0;
    if (!wav) {
        SDL_RWclose(file);
        return false;
    }
    skim.dataStart = samplesOf(file, skim.size);
    SDL_RWseek(file, 0, RW_SEEK_SET);
    SDL_RWops* reader = SDL_AllocRW();
    if (reader == nullptr) {
        SDL_RWclose(file);
        return false;
    }
    reader->size = skimSize;
    reader->seek = skimSeek;
    reader->read = skimRead;
    reader->write = skimWrite;
    reader->close = skimClose;
    reader->type = SDL_RWOPS_UNKNOWN;
    reader->hidden.unknown.data1 = &skim;
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    const bool loads = SDL_LoadWAV_RW(reader, 0, &spec, &samples, &length) != nullptr;
    if (loads) {
        const double frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8.0 * spec.channels;
        *durationMs = frameBytes > 0 && spec.freq > 0 ? length / frameBytes * 1000.0 / spec.freq : 0;
        SDL_FreeWAV(samples);
    }
    SDL_FreeRW(reader);
    SDL_RWclose(file);
    return loads;
}

}  // namespace lime
