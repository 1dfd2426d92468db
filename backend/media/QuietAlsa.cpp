#include "backend/media/QuietAlsa.h"

#include "backend/system/LateLibrary.h"

namespace lime {

namespace {

void dropAlsaNote(const char*, int, const char*, int, const char*, ...) {}

using AlsaNoteHandler = void (*)(const char*, int, const char*, int, const char*, ...);

}  // namespace

void quietAlsa() {
    // The library stays loaded for good, so the handler outlives SDL's own
    // load and unload of it.
    static const char* const names[] = {"snd_lib_error_set_handler"};
    void* setHandler = nullptr;
    if (!bindLate("libasound.so.2", names, &setHandler, 1)) return;
    reinterpret_cast<int (*)(AlsaNoteHandler)>(setHandler)(&dropAlsaNote);
}

}  // namespace lime
