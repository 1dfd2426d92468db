// LibraryFile.cpp — stat first, so nothing but a regular file is ever
// opened; then an open that cannot block and a second look at what was
// opened, in case the path changed in between; then its ELF layout.
#include "platform/native/LibraryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/native/ElfImage.h"

namespace platform::native {

LibraryFileCheck checkLibraryFile(const std::string& path) {
    LibraryFileCheck check;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        check.missing = errno == ENOENT || errno == ENOTDIR;
        if (!check.missing) check.refusal = path + ": " + std::strerror(errno);
        return check;
    }
    if (!S_ISREG(info.st_mode)) {
        check.refusal = path + ": not a regular file";
        return check;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        check.refusal = path + ": " + std::strerror(errno);
        return check;
    }
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        check.refusal = path + ": not a regular file";
    } else if (const std::string why = elfRefusal(fd, static_cast<uint64_t>(info.st_size)); !why.empty()) {
        check.refusal = path + ": " + why;
    }
    if (check.refusal.empty()) {
        check.fd = fd;
    } else {
        close(fd);
    }
    return check;
}

}  // namespace platform::native
