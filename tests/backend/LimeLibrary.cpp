// LimeLibrary.cpp — binds the built lime.ndll for tests.
#include "tests/backend/LimeLibrary.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/native/Native.h"

namespace backendtest {

namespace {

// Filled by loadLime's first call only. Members stay null if loading stops early or a symbol is
// not found.
TestEntries entries;

}  // namespace

bool loadLime() {
    // A function-local static is initialised once per process, so the load and the lookups run on
    // the first call only; later calls reuse the result.
    static const bool loaded = [] {
        // The platform's own search, from the output folder.
        if (!platform::native::load(LIME_LIBRARY_BASE)) return false;
        // RTLD_NOLOAD gives a handle only if this file is already loaded, so the symbols come from
        // the copy the platform load bound, never a second copy.
        void* library = dlopen(LIME_LIBRARY_BASE ".ndll", RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr) return false;
        entries.capture = reinterpret_cast<lime_test_capture_fn>(dlsym(library, "lime_test_capture"));
        entries.frame = reinterpret_cast<lime_test_frame_fn>(dlsym(library, "lime_test_frame"));
        entries.window = reinterpret_cast<lime_test_window_fn>(dlsym(library, "lime_test_window"));
        entries.rendererName =
            reinterpret_cast<lime_test_renderer_name_fn>(dlsym(library, "lime_test_renderer_name"));
        entries.decode = reinterpret_cast<lime_test_decode_fn>(dlsym(library, "lime_test_decode"));
        entries.scaledCopies = reinterpret_cast<lime_test_scaled_copies_fn>(dlsym(library, "lime_test_scaled_copies"));
        entries.soundSamples = reinterpret_cast<lime_test_sound_samples_fn>(dlsym(library, "lime_test_sound_samples"));
        return entries.capture && entries.frame && entries.window && entries.rendererName && entries.decode &&
               entries.scaledCopies && entries.soundSamples;
    }();
    // The check runs on every call, so each test that needs the library fails on its own when
    // loading did not work.
    EXPECT_TRUE(loaded) << "cannot load " LIME_LIBRARY_BASE ".ndll";
    return loaded;
}

// Returns the entries whether or not loading worked, so callers must run loadLime first.
const TestEntries& testEntries() { return entries; }

}  // namespace backendtest
