// WavBytes.cpp — RIFF chunks walked in order: the first whose size runs
// past the end of the file is cut to the end, and nothing after it is read.
#include "backend/WavBytes.h"

#include <cstdint>
#include <cstring>

#include "backend/RegularFile.h"

namespace lime {

namespace {

uint32_t littleEndian(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void setLittleEndian(unsigned char* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Cuts a size field to `room` bytes; true when it had to.
bool cut(unsigned char* field, size_t room) {
    if (littleEndian(field) <= room) return false;
    setLittleEndian(field, static_cast<uint32_t>(room));
    return true;
}

}  // namespace

bool readWavBytes(const char* path, std::vector<unsigned char>& bytes) {
    if (!readRegularFile(path, bytes)) return false;
    const size_t size = bytes.size();
    unsigned char* p = bytes.data();
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return false;
    cut(p + 4, size - 8);
    size_t at = 12;
    while (at + 8 <= size) {
        if (cut(p + at + 4, size - at - 8)) break;
        const size_t length = littleEndian(p + at + 4);
        // Chunks start on even offsets.
        at += 8 + length + (length & 1);
    }
    return true;
}

}  // namespace lime
