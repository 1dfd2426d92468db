// LimeLibrary.h — the built lime.ndll for the back end's tests: bound into
// the platform's table the way the programs bind it, plus the entries it
// exports for tests only.
#pragma once

#include "backend/LimeTesting.h"

namespace backendtest {

// Loads lime.ndll from the build's output folder and binds the platform's
// table to it (once per process). Fails the current test when it cannot.
bool loadLime();

struct TestEntries {
    lime_test_capture_fn capture = nullptr;
    lime_test_frame_fn frame = nullptr;
    lime_test_window_fn window = nullptr;
    lime_test_renderer_name_fn rendererName = nullptr;
    lime_test_decode_fn decode = nullptr;
    lime_test_scaled_copies_fn scaledCopies = nullptr;
    lime_test_sound_samples_fn soundSamples = nullptr;
};

// The test-only entries (loadLime first).
const TestEntries& testEntries();

}  // namespace backendtest
