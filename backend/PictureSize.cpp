// PictureSize.cpp — the size fields of PNG (the IHDR chunk, which must come
// first) and JPEG (the first start-of-frame segment before the scan).
#include "backend/PictureSize.h"

namespace lime {

namespace {

bool readBytes(SDL_RWops* stream, Uint8* out, size_t count) {
    return SDL_RWread(stream, out, 1, count) == count;
}

Uint32 bigEndian(const Uint8* bytes, int count) {
    Uint32 value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

bool pngSize(SDL_RWops* stream, int* width, int* height) {
    static const Uint8 kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Uint8 head[24];
    if (!readBytes(stream, head, sizeof head) || SDL_memcmp(head, kSignature, 8) != 0) return false;
    if (bigEndian(head + 8, 4) != 13 || SDL_memcmp(head + 12, "IHDR", 4) != 0) return false;
    const Uint32 w = bigEndian(head + 16, 4), h = bigEndian(head + 20, 4);
    // PNG sizes go up to 2^31 - 1.
    if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

bool isStartOfFrame(Uint8 marker) {
    // C0-CF less DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool jpegSize(SDL_RWops* stream, int* width, int* height) {
    Uint8 head[2];
    if (!readBytes(stream, head, 2) || head[0] != 0xFF || head[1] != 0xD8) return false;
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
        const int size = static_cast<int>(bigEndian(length, 2));
        if (size < 2) return false;
        if (isStartOfFrame(marker)) {
            Uint8 frame[5];
            if (size < 7 || !readBytes(stream, frame, sizeof frame)) return false;
            *height = static_cast<int>(bigEndian(frame + 1, 2));
            *width = static_cast<int>(bigEndian(frame + 3, 2));
            return true;
        }
        if (SDL_RWseek(stream, size - 2, RW_SEEK_CUR) < 0) return false;
    }
}

}  // namespace

bool pictureSize(SDL_RWops* stream, int* width, int* height) {
    const Sint64 start = SDL_RWtell(stream);
    if (start < 0) return false;
    bool found = pngSize(stream, width, height);
    if (!found) {
        SDL_RWseek(stream, start, RW_SEEK_SET);
        found = jpegSize(stream, width, height);
    }
    SDL_RWseek(stream, start, RW_SEEK_SET);
    return found;
}

bool pictureFits(SDL_RWops* stream, int* width, int* height) {
    int w = 0, h = 0;
    if (!pictureSize(stream, &w, &h)) return false;
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
    return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide &&
           static_cast<long long>(w) * h <= kMaxPicturePixels;
}

}  // namespace lime
