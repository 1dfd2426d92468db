// ProbeLime.cpp — a stand-in lime.ndll for looking at a built program from
// the outside: it writes the window request that reaches the back end on
// standard output and opens no window, so the program ends as it does
// without a display.
#include <cstdio>

#include "platform/native/NativeApi.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

PROBE_EXPORT int lime_version(void) { return 1; }

PROBE_EXPORT void lime_set_package(const char* company, const char* file, const char* id, const char* version) {
    std::printf("package \"%s\" \"%s\" \"%s\" \"%s\"\n", company, file, id, version);
}

PROBE_EXPORT void lime_create_main_frame(LimeEventHandler, void*, int width, int height, int flags,
                                         const char* title) {
    std::printf("window %dx%d flags %d \"%s\"\n", width, height, flags, title);
    std::fflush(stdout);
}

PROBE_EXPORT const char* lime_error(void) { return "the probe opens no window"; }
