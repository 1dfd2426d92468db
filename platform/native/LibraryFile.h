// LibraryFile.h — the look the platform takes at a candidate for its back
// end before the dynamic loader opens it: only a regular file whose ELF
// layout holds together is handed on, open, so that the loader is given the
// very file that was looked at. A FIFO in its place would hold the loader's
// open for ever, a file cut short would kill the program inside dlopen.
#pragma once

#include <string>

namespace platform::native {

struct LibraryFileCheck {
    // Nothing at the path (a link to nothing included).
    bool missing = false;
    // Why the file there must not be loaded, starting with its path; ""
    // when it may be.
    std::string refusal;
    // The file, open for reading, when it may be loaded; -1 otherwise. The
    // caller closes it.
    int fd = -1;
};

LibraryFileCheck checkLibraryFile(const std::string& path);

}  // namespace platform::native
