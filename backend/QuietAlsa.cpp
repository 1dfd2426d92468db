#include "backend/QuietAlsa.h"

#include <dlfcn.h>

namespace lime {

namespace {

void dropAlsaNote(const char*, int, const char*, int, const char*, ...) {}

using AlsaNoteHandler = void (*)(const char*, int, const char*, int, const char*, ...);

}  // namespace

void quietAlsa() {
    // Kept loaded for good, so that the handler outlives SDL's own load and
    // unload of the library.
    static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return;
    auto setHandler =
        reinterpret_cast<int (*)(AlsaNoteHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) setHandler(&dropAlsaNote);
}

}  // namespace lime
