// FileRead.cpp — whole files read into memory for the platform's ByteArray
// (the manifest, and any asset asked for as bytes). The file's size is
// asked first, so one larger than the caller allows is refused before a
// byte is read; the read itself still stops one byte past the limit, for a
// file that grows meanwhile or one whose size says nothing (those under
// /proc say 0 and are read to their end).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "backend/Backend.h"
#include "backend/media/RegularFile.h"
#include "platform/native/NativeApi.h"

namespace lime {

namespace {

// The first allocation for a file whose size says nothing.
constexpr size_t kFirstPiece = 4096;

// Reads from `fd` until its end or `limit` bytes: LIME_FILE_READ with the
// bytes, LIME_FILE_TOO_LONG when the limit was reached, else unreadable.
int readUpTo(int fd, size_t limit, size_t expected, unsigned char** data, size_t* size) {
    size_t capacity = std::min(limit, expected > 0 ? expected + 1 : kFirstPiece);
    auto* buffer = static_cast<unsigned char*>(std::malloc(std::max<size_t>(capacity, 1)));
    if (buffer == nullptr) return LIME_FILE_UNREADABLE;
    size_t filled = 0;
    while (filled < limit) {
        if (filled == capacity) {
            capacity = std::min(capacity * 2, limit);
            auto* bigger = static_cast<unsigned char*>(std::realloc(buffer, capacity));
            if (bigger == nullptr) {
                std::free(buffer);
                return LIME_FILE_UNREADABLE;
            }
            buffer = bigger;
        }
        const ssize_t got = read(fd, buffer + filled, capacity - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            std::free(buffer);
            return LIME_FILE_UNREADABLE;
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    if (filled == limit) {
        std::free(buffer);
        return LIME_FILE_TOO_LONG;
    }
    *data = buffer;
    *size = filled;
    return LIME_FILE_READ;
}

}  // namespace

}  // namespace lime

// ---------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------

using namespace lime;

LIME_EXPORT int lime_file_read(const char* path, int maxLength, unsigned char** data, int* length) {
    if (path == nullptr || data == nullptr || length == nullptr || maxLength < 0) return LIME_FILE_UNREADABLE;
    const int fd = openRegularFile(path);
    if (fd < 0) return LIME_FILE_UNREADABLE;
    struct stat info {};
    int status = LIME_FILE_UNREADABLE;
    if (fstat(fd, &info) == 0) {
        if (info.st_size > static_cast<off_t>(maxLength)) {
            status = LIME_FILE_TOO_LONG;
        } else {
            size_t size = 0;
            status = readUpTo(fd, static_cast<size_t>(maxLength) + 1, static_cast<size_t>(info.st_size), data, &size);
            if (status == LIME_FILE_READ) *length = static_cast<int>(size);
        }
    }
    close(fd);
    return status;
}

LIME_EXPORT void lime_free(void* data) { std::free(data); }
