// RegularFile.cpp — opening only regular files: stat first, so nothing else
// is ever opened; then an open that cannot block and a second look at what
// was opened, in case the path changed in between.
#include "backend/RegularFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

namespace lime {

int openRegularFile(const char* path) {
    if (path == nullptr) return -1;
    struct stat info {};
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    // Reads of a regular file do not block anyway; clear the flag all the same.
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* openRegularFileStream(const char* path) {
    const int fd = openRegularFile(path);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) close(fd);
    return file;
}

SDL_RWops* openRegularFileRW(const char* path) {
    std::FILE* file = openRegularFileStream(path);
    if (file == nullptr) return nullptr;
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    if (stream == nullptr) std::fclose(file);
    return stream;
}

bool readRegularFile(const char* path, std::vector<unsigned char>& bytes) {
    const int fd = openRegularFile(path);
    if (fd < 0) return false;
    bytes.clear();
    // Read to the end rather than trust the size: /proc files say 0.
    struct stat info {};
    if (fstat(fd, &info) == 0 && info.st_size > 0 &&
        info.st_size < std::numeric_limits<int>::max()) {
        bytes.reserve(static_cast<size_t>(info.st_size));
    }
    bool ok = true;
    unsigned char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() >= static_cast<size_t>(std::numeric_limits<int>::max())) {
            ok = false;
            break;
        }
    }
    close(fd);
    if (!ok) bytes.clear();
    return ok;
}

}  // namespace lime
