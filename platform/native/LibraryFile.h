// LibraryFile.h — the look the platform takes at a candidate for its back
// end before the dynamic loader opens it: only a regular file whose ELF
// structure holds together is handed on. A FIFO in its place would hold
// the loader's open for ever, a file cut short or zeroed would kill the
// program inside dlopen without a word.
#pragma once

#include <string>

namespace platform::native {

struct LibraryFileCheck {
    // Nothing at the path (a link to nothing included).
    bool missing = false;
    // Why the file there must not be loaded, starting with its path; ""
    // when it may be.
    std::string refusal;
};

LibraryFileCheck checkLibraryFile(const std::string& path);

}  // namespace platform::native
