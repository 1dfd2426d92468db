// SoundCheck.cpp — the WAV file seen through a reader that cuts the chunk
// sizes and, when only the verdict is wanted, passes over the samples of a
// plain PCM or float file: SDL's loader reads the data chunk in one piece
// into memory it never looks at again before handing it back, so leaving
// that memory unwritten changes nothing of its verdict.
#include "backend/media/SoundCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "backend/media/RegularFile.h"

namespace lime {

namespace {

// A data chunk read smaller than this is read for real.
constexpr size_t kSkimFrom = 4096;
// The samples are handed on in pieces of this many bytes at most.
constexpr Uint32 kPiece = 64 * 1024;

// A size field of the file replaced by the reader.
struct Patch {
    Sint64 at = -1;
    uint32_t value = 0;
};

struct WavReader {
    SDL_RWops* file = nullptr;
    Sint64 size = 0;
    Sint64 position = 0;
    Patch patches[2];       // the RIFF size, and the first chunk that runs past the end
    Sint64 samplesAt = -1;  // where a plain PCM or float file's samples begin
    int channels = 0;       // of the format chunk, as written
    int blockAlign = 0;
    int bits = 0;
    bool skim = false;      // pass over the samples

    WavReader() = default;
    WavReader(const WavReader&) = delete;
    WavReader& operator=(const WavReader&) = delete;
    ~WavReader() {
        if (file != nullptr) SDL_RWclose(file);
    }
};

uint32_t little32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

int little16(const unsigned char* p) { return p[0] | p[1] << 8; }

bool readAt(SDL_RWops* file, Sint64 at, unsigned char* out, size_t count) {
    return SDL_RWseek(file, at, RW_SEEK_SET) == at && SDL_RWread(file, out, 1, count) == count;
}

// Walks the chunks as they will be read: the first whose size runs past the
// end of the file is cut to the end, and nothing after it is looked at.
// False when the file does not start as a WAV does.
bool walk(WavReader& r) {
    unsigned char head[12];
    if (r.size < 12 || !readAt(r.file, 0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0) {
        return false;
    }
    if (little32(head + 4) > r.size - 8) r.patches[0] = {4, static_cast<uint32_t>(r.size - 8)};
    int format = -1;
    Sint64 at = 12;
    while (at + 8 <= r.size) {
        unsigned char chunk[24];
        if (!readAt(r.file, at, chunk, 8)) return false;
        uint32_t length = little32(chunk + 4);
        const bool cut = length > r.size - at - 8;
        if (cut) {
            length = static_cast<uint32_t>(r.size - at - 8);
            r.patches[1] = {at + 4, length};
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Format, channels, rate, bytes a second, block size and bits, as
            // far as the chunk holds them.
            const uint32_t known = std::min<uint32_t>(length, 16);
            std::memset(chunk + 8, 0, 16);
            if (known >= 2 && readAt(r.file, at + 8, chunk + 8, known)) {
                format = little16(chunk + 8);
                r.channels = little16(chunk + 10);
                r.blockAlign = little16(chunk + 20);
                r.bits = little16(chunk + 22);
            }
        } else if (std::memcmp(chunk, "data", 4) == 0 && r.samplesAt < 0 && (format == 1 || format == 3)) {
            r.samplesAt = at + 8;
        }
        if (cut) break;
        at += 8 + static_cast<Sint64>(length) + (length & 1);
    }
    return true;
}

WavReader& readerOf(SDL_RWops* rw) { return *static_cast<WavReader*>(rw->hidden.unknown.data1); }

Sint64 readerSize(SDL_RWops* rw) { return readerOf(rw).size; }

Sint64 readerSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    WavReader& r = readerOf(rw);
    const Sint64 at = SDL_RWseek(r.file, offset, whence);
    if (at >= 0) r.position = at;
    return at;
}

size_t readerRead(SDL_RWops* rw, void* buffer, size_t size, size_t count) {
    WavReader& r = readerOf(rw);
    if (size == 0 || count == 0) return 0;
    if (r.skim && r.position == r.samplesAt && size * count >= kSkimFrom) {
        // The samples: counted, not read.
        const Sint64 left = r.size - r.position;
        const size_t items = static_cast<size_t>(std::min<Sint64>(left, static_cast<Sint64>(size * count))) / size;
        readerSeek(rw, static_cast<Sint64>(items * size), RW_SEEK_CUR);
        return items;
    }
    const Sint64 from = r.position;
    const size_t items = SDL_RWread(r.file, buffer, size, count);
    const Sint64 to = from + static_cast<Sint64>(items * size);
    r.position = to;
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (const Patch& patch : r.patches) {
        for (int i = 0; i < 4; ++i) {
            const Sint64 at = patch.at + i;
            if (patch.at >= 0 && at >= from && at < to) bytes[at - from] = static_cast<unsigned char>(patch.value >> (8 * i));
        }
    }
    return items;
}

size_t readerWrite(SDL_RWops*, const void*, size_t, size_t) { return 0; }

// The file is closed with its reader, not by SDL.
int readerClose(SDL_RWops*) { return 0; }

// The file opened and walked, ready for SDL's loader; false when it is no
// regular file, 2 GiB or more, or does not start as a WAV does.
bool open(const char* path, WavReader& r) {
    r.file = openRegularFileRW(path);
    if (r.file == nullptr) return false;
    r.size = SDL_RWsize(r.file);
    return r.size >= 0 && r.size < std::numeric_limits<int>::max() && walk(r);
}

// SDL's loader over the open file through the reader; false when SDL refuses it.
bool load(WavReader& r, bool skim, WavSamples* out, Uint8** samples) {
    SDL_RWops* reader = SDL_AllocRW();
    if (reader == nullptr) return false;
    reader->size = readerSize;
    reader->seek = readerSeek;
    reader->read = readerRead;
    reader->write = readerWrite;
    reader->close = readerClose;
    reader->type = SDL_RWOPS_UNKNOWN;
    reader->hidden.unknown.data1 = &r;
    r.skim = skim;
    readerSeek(reader, 0, RW_SEEK_SET);
    const bool loads = SDL_LoadWAV_RW(reader, 0, &out->spec, samples, &out->length) != nullptr;
    SDL_FreeRW(reader);
    return loads;
}

// Whether the file holds the samples just as SDL gives them, one after the
// other from where they begin (SDL widens 24-bit samples, for one).
bool heldAsGiven(const WavReader& r, const WavSamples& w) {
    return r.samplesAt >= 0 && r.bits == SDL_AUDIO_BITSIZE(w.spec.format) && r.channels == w.spec.channels &&
           r.blockAlign == r.channels * r.bits / 8 && r.samplesAt + static_cast<Sint64>(w.length) <= r.size;
}

}  // namespace

Uint32 WavSamples::frameBytes() const { return SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels; }

Uint32 WavSamples::frames() const { return frameBytes() > 0 ? length / frameBytes() : 0; }

double WavSamples::durationMs() const { return spec.freq > 0 ? frames() * 1000.0 / spec.freq : 0; }

bool checkWav(const char* path, WavSamples* samples) {
    WavReader r;
    Uint8* bytes = nullptr;
    if (!open(path, r) || !load(r, true, samples, &bytes)) return false;
    SDL_FreeWAV(bytes);
    return true;
}

bool readWav(const char* path, const std::function<bool(const WavSamples&)>& begin,
             const std::function<bool(const Uint8* bytes, size_t size)>& piece) {
    WavReader r;
    WavSamples w;
    Uint8* bytes = nullptr;
    if (!open(path, r) || !load(r, true, &w, &bytes)) return false;
    SDL_FreeWAV(bytes);
    // SDL gives whole frames only.
    const Uint32 most = kPiece - kPiece % std::max<Uint32>(w.frameBytes(), 1);
    if (heldAsGiven(r, w)) {
        if (!begin(w) || SDL_RWseek(r.file, r.samplesAt, RW_SEEK_SET) != r.samplesAt) return false;
        std::vector<Uint8> buffer(std::min(w.length, most));
        for (Uint32 left = w.length; left > 0;) {
            const Uint32 size = std::min(left, most);
            if (SDL_RWread(r.file, buffer.data(), 1, size) != size || !piece(buffer.data(), size)) return false;
            left -= size;
        }
        return true;
    }
    if (!load(r, false, &w, &bytes)) return false;
    bool read = begin(w);
    for (Uint32 at = 0; read && at < w.length; at += most) read = piece(bytes + at, std::min(w.length - at, most));
    SDL_FreeWAV(bytes);
    return read;
}

}  // namespace lime
