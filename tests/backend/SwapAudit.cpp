// SwapAudit.cpp — an audit library for the dynamic loader (LD_AUDIT): the
// moment the loader is asked for the library at QUOLM_SWAP_OVER, or for one
// through a descriptor, it renames QUOLM_SWAP_IN over that path, once. It
// stands for a file swapped between the platform's look at its back end and
// the back end's load.
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" unsigned int la_version(unsigned int) { return LAV_CURRENT; }

extern "C" char* la_objsearch(const char* name, uintptr_t*, unsigned int flag) {
    static bool swapped = false;
    const char* over = std::getenv("QUOLM_SWAP_OVER");
    const char* in = std::getenv("QUOLM_SWAP_IN");
    if (!swapped && flag == LA_SER_ORIG && over != nullptr && in != nullptr &&
        (std::strcmp(name, over) == 0 || std::strncmp(name, "/proc/self/fd/", 14) == 0)) {
        swapped = true;
        std::rename(in, over);
    }
    return const_cast<char*>(name);
}
