// RegularFile.cpp — opening only regular files: stat first, so nothing else
// is ever opened; then an open that cannot block and a second look at what
// was opened, in case the path changed in between.
#include "backend/media/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
    // The flag that kept the open from blocking stays: reads of a regular
    // file never block.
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

std::string whyNotOpened(const char* path) {
    if (path == nullptr) return "no path";
    struct stat info {};
    if (stat(path, &info) != 0) return std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    close(fd);
    return "could not be opened";
}

}  // namespace lime
