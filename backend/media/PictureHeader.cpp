// PictureHeader.cpp — the size fields of PNG (the IHDR chunk, which must
// come first) and JPEG (the first start-of-frame segment before the scan),
// and a look at the file's tail.
#include "backend/media/PictureHeader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace lime {

namespace {

constexpr Uint8 kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr Uint8 kJpegStart[2] = {0xFF, 0xD8};

bool readBytes(SDL_RWops* stream, Uint8* out, size_t count) {
    return SDL_RWread(stream, out, 1, count) == count;
}

Uint32 bigEndian(const Uint8* bytes, int count) {
    Uint32 value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

// After the signature.
bool pngSize(SDL_RWops* stream, PictureSize& size) {
    Uint8 head[16];
    if (!readBytes(stream, head, sizeof head)) return false;
    if (bigEndian(head, 4) != 13 || SDL_memcmp(head + 4, "IHDR", 4) != 0) return false;
    const Uint32 w = bigEndian(head + 8, 4), h = bigEndian(head + 12, 4);
    // PNG sizes go up to 2^31 - 1.
    if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    size.width = static_cast<int>(w);
    size.height = static_cast<int>(h);
    return true;
}

bool isStartOfFrame(Uint8 marker) {
    // C0-CF less DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// After the start-of-image marker.
bool jpegSize(SDL_RWops* stream, PictureSize& size) {
    for (;;) {
        Uint8 byte = 0;
        if (!readBytes(stream, &byte, 1) || byte != 0xFF) return false;
        // Any number of fill bytes may come before a marker.
        do {
            if (!readBytes(stream, &byte, 1)) return false;
        } while (byte == 0xFF);
        const Uint8 marker = byte;
        // Markers that stand alone.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        // The scan or the end came before any frame header.
        if (marker == 0xD9 || marker == 0xDA || marker == 0x00) return false;
        Uint8 length[2];
        if (!readBytes(stream, length, 2)) return false;
        const int bytes = static_cast<int>(bigEndian(length, 2));
        if (bytes < 2) return false;
        if (isStartOfFrame(marker)) {
            Uint8 frame[5];
            if (bytes < 7 || !readBytes(stream, frame, sizeof frame)) return false;
            size.height = static_cast<int>(bigEndian(frame + 1, 2));
            size.width = static_cast<int>(bigEndian(frame + 3, 2));
            return true;
        }
        if (SDL_RWseek(stream, bytes - 2, RW_SEEK_CUR) < 0) return false;
    }
}

// The picture's format from its first bytes; false when it has neither start.
bool readFormat(SDL_RWops* stream, PictureFormat& format) {
    Uint8 start[8];
    const size_t got = SDL_RWread(stream, start, 1, sizeof start);
    if (got >= 2 && SDL_memcmp(start, kJpegStart, 2) == 0) {
        format = PictureFormat::Jpeg;
        SDL_RWseek(stream, 2 - static_cast<Sint64>(got), RW_SEEK_CUR);
        return true;
    }
    format = PictureFormat::Png;
    return got == sizeof start && SDL_memcmp(start, kPngSignature, sizeof start) == 0;
}

std::string sizeText(const PictureSize& size) {
    return std::to_string(size.width) + " x " + std::to_string(size.height) + " pixels";
}

PictureSize readSize(SDL_RWops* stream) {
    PictureSize size;
    if (!readFormat(stream, size.format)) throw std::runtime_error("not a PNG or JPEG picture");
    const bool png = size.format == PictureFormat::Png;
    if (!(png ? pngSize(stream, size) : jpegSize(stream, size))) {
        throw std::runtime_error(png ? "broken PNG header" : "broken JPEG header");
    }
    if (size.width <= 0 || size.height <= 0) throw std::runtime_error("no pixels: " + sizeText(size));
    if (size.width > kMaxPictureSide || size.height > kMaxPictureSide) {
        throw std::runtime_error("too large: " + sizeText(size) + ", more than " +
                                 std::to_string(kMaxPictureSide) + " a side");
    }
    if (static_cast<long long>(size.width) * size.height > kMaxPicturePixels) {
        throw std::runtime_error("too large: " + sizeText(size) + ", more than " +
                                 std::to_string(kMaxPicturePixels) + " in all");
    }
    return size;
}

}  // namespace

PictureSize pictureSize(SDL_RWops* stream) {
    const Sint64 start = SDL_RWtell(stream);
    if (start < 0) throw std::runtime_error(SDL_GetError());
    try {
        const PictureSize size = readSize(stream);
        SDL_RWseek(stream, start, RW_SEEK_SET);
        return size;
    } catch (...) {
        SDL_RWseek(stream, start, RW_SEEK_SET);
        throw;
    }
}

namespace {

// How far from the end a file's end chunk or marker is looked for: some
// writers leave a few bytes after it.
constexpr Sint64 kTail = 4096;

bool tailHolds(SDL_RWops* file, const char* mark, size_t length) {
    const Sint64 size = SDL_RWsize(file);
    const Sint64 from = std::max<Sint64>(0, size - kTail);
    if (size <= from) return false;
    std::vector<char> tail(static_cast<size_t>(size - from));
    if (SDL_RWseek(file, from, RW_SEEK_SET) != from || SDL_RWread(file, tail.data(), 1, tail.size()) != tail.size()) {
        return false;
    }
    for (size_t i = 0; i + length <= tail.size(); ++i) {
        if (std::memcmp(tail.data() + i, mark, length) == 0) return true;
    }
    return false;
}

}  // namespace

PictureSize readPictureHeader(SDL_RWops* file) {
    if (SDL_RWsize(file) == 0) throw std::runtime_error("empty file");
    const Sint64 start = SDL_RWtell(file);
    const PictureSize size = pictureSize(file);
    const bool png = size.format == PictureFormat::Png;
    const bool whole = png ? tailHolds(file, "IEND", 4) : tailHolds(file, "\xFF\xD9", 2);
    SDL_RWseek(file, start, RW_SEEK_SET);
    if (!whole) throw std::runtime_error(png ? "cut short: no PNG end chunk" : "cut short: no JPEG end marker");
    return size;
}

}  // namespace lime
