// PictureHeader.cpp — the declared size, and a look at the file's tail.
#include "backend/media/PictureHeader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace lime {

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
