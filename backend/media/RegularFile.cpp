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

namespace {

int refuse(std::string* why, const char* reason) {
    if (why != nullptr) *why = reason;
    return -1;
}

}  // namespace

int openRegularFile(const char* path, std::string* why) {
    if (path == nullptr) return refuse(why, "no path");
    struct stat info {};
    if (stat(path, &info) != 0) return refuse(why, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return refuse(why, "not a regular file");
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return refuse(why, std::strerror(errno));
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return refuse(why, "not a regular file");
    }
    // The flag that kept the open from blocking stays: reads of a regular
    // file never block.
    return fd;
}

std::FILE* openRegularFileStream(const char* path, std::string* why) {
    const int fd = openRegularFile(path, why);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        refuse(why, std::strerror(errno));
        close(fd);
    }
    return file;
}

SDL_RWops* openRegularFileRW(const char* path, std::string* why) {
    std::FILE* file = openRegularFileStream(path, why);
    if (file == nullptr) return nullptr;
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    if (stream == nullptr) {
        refuse(why, SDL_GetError());
        std::fclose(file);
    }
    return stream;
}

size_t readFileAt(int fd, int64_t at, void* out, size_t count) {
    auto* bytes = static_cast<unsigned char*>(out);
    size_t got = 0;
    while (got < count) {
        const ssize_t n = pread(fd, bytes + got, count - got, static_cast<off_t>(at + static_cast<int64_t>(got)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

}  // namespace lime
