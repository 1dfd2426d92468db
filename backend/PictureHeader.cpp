// PictureHeader.cpp — PNG's IHDR chunk and JPEG's start-of-frame marker.
#include "backend/PictureHeader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lime {

namespace {

// How far from the end a file's end chunk or marker is looked for: some
// writers leave a few bytes after it.
constexpr Sint64 kTail = 4096;
// The largest side either format can declare that SDL would draw.
constexpr int kLargestSide = 1 << 24;

int big16(const unsigned char* p) { return p[0] << 8 | p[1]; }
// p[0] is widened before shifting, so a top byte of 0x80 or more gives a positive value up to 2^32
// - 1. The other shifts stay within int.
long long big32(const unsigned char* p) {
    return static_cast<long long>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Looks for mark in the last kTail bytes of the file, but never before start. For example, a
// 10000-byte file with start 24 scans bytes 5904 to 9999. Returns false when nothing lies after
// start or a seek or read fails, and leaves the position wherever the read stopped.
bool endsWith(SDL_RWops* file, Sint64 start, const char* mark, size_t length) {
    const Sint64 size = SDL_RWsize(file);
    const Sint64 from = std::max(start, size - kTail);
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

bool pngSize(SDL_RWops* file, int* width, int* height) {
    unsigned char head[24];
    // After the 8-byte signature come the first chunk's length and type; bytes 16 to 23 hold
    // IHDR's width and height.
    if (SDL_RWread(file, head, 1, sizeof head) != sizeof head || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    const long long w = big32(head + 16), h = big32(head + 20);
    // big32 can give values up to 2^32 - 1, so a side of zero or above 2^24 is refused here,
    // before any cast to int.
    if (w <= 0 || h <= 0 || w > kLargestSide || h > kLargestSide) return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    // The size is written before the end check, so a false return can still leave width and height
    // set.
    return endsWith(file, 24, "IEND", 4);
}

bool jpegSize(SDL_RWops* file, int* width, int* height) {
    unsigned char byte[2];
    if (SDL_RWread(file, byte, 1, 2) != 2 || byte[0] != 0xFF || byte[1] != 0xD8) return false;
    for (;;) {
        // A marker: 0xFF (any number of them), then its code.
        unsigned char code = 0;
        // Skips any bytes up to an 0xFF, then any further 0xFF fill bytes; the first other byte is
        // the marker's code.
        do {
            if (SDL_RWread(file, &code, 1, 1) != 1) return false;
        } while (code != 0xFF);
        do {
            if (SDL_RWread(file, &code, 1, 1) != 1) return false;
        } while (code == 0xFF);
        // TEM and RST0 to RST7 carry no length field.
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) continue;  // no length
        if (code == 0xD9 || code == 0xDA) return false;                 // no frame before the image data
        unsigned char length[2];
        // The length counts its own two bytes, so a value below 2 cannot be right.
        if (SDL_RWread(file, length, 1, 2) != 2 || big16(length) < 2) return false;
        // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC), which share that range.
        const bool frame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (frame) {
            unsigned char sof[5];
            // The precision byte comes first, then the height and the width, each as two
            // big-endian bytes. At most 65535, they stay far below kLargestSide.
            if (SDL_RWread(file, sof, 1, 5) != 5) return false;
            *height = big16(sof + 1);
            *width = big16(sof + 3);
            if (*width <= 0 || *height <= 0) return false;
            // The EOI marker must turn up after the frame header, within the file's last kTail
            // bytes.
            return endsWith(file, SDL_RWtell(file), "\xFF\xD9", 2);
        }
        // Skips the segment's payload, which is its length less the two length bytes already read.
        if (SDL_RWseek(file, big16(length) - 2, RW_SEEK_CUR) < 0) return false;
    }
}

}  // namespace

// Peeks at 8 bytes to pick the format, then rewinds so that each reader parses from the signature.
// It rewinds again whatever the outcome, because the readers and endsWith leave the position
// anywhere.
bool readPictureHeader(SDL_RWops* file, int* width, int* height) {
    const Sint64 start = SDL_RWtell(file);
    unsigned char signature[8];
    bool known = false;
    if (SDL_RWread(file, signature, 1, sizeof signature) == sizeof signature) {
        SDL_RWseek(file, start, RW_SEEK_SET);
        if (std::memcmp(signature, "\x89PNG\r\n\x1A\n", 8) == 0) {
            known = pngSize(file, width, height);
        } else if (signature[0] == 0xFF && signature[1] == 0xD8 && signature[2] == 0xFF) {
            known = jpegSize(file, width, height);
        }
    }
    SDL_RWseek(file, start, RW_SEEK_SET);
    return known;
}

}  // namespace lime
