// LateLibrary.cpp — dlopen and dlsym for the libraries loaded late.
#include "backend/system/LateLibrary.h"

#include <dlfcn.h>

namespace lime {

bool bindLate(const char* soname, const char* const* names, void** slots, int count) {
    // Kept open for good: the functions found are used until the process ends.
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    bool complete = true;
    for (int i = 0; i < count; ++i) {
        slots[i] = dlsym(library, names[i]);
        complete = complete && slots[i] != nullptr;
    }
    return complete;
}

}  // namespace lime
