// LimeTesting.h — entries lime.ndll exports for its own tests only. The
// platform never binds them; tests find them with dlsym beside the table.
#pragma once

#include <cstdint>

extern "C" {

// While on, every frame is read back just before it is shown.
void lime_test_capture(int on);
typedef void (*lime_test_capture_fn)(int on);

// The pixels (0xAARRGGBB, rows top down) of the last frame read back, or
// null when none was.
const uint32_t* lime_test_frame(int* width, int* height);
typedef const uint32_t* (*lime_test_frame_fn)(int* width, int* height);

// The SDL_Window of the open window, or null.
void* lime_test_window(void);
typedef void* (*lime_test_window_fn)(void);

// The name of the SDL renderer drawing the window ("opengl", "software", ...).
const char* lime_test_renderer_name(void);
typedef const char* (*lime_test_renderer_name_fn)(void);

// Decodes a loaded picture now, as its first draw would, and gives its
// pixels (0xAARRGGBB, rows top down, not yet readied for a drawing path),
// or null when it has none.
const uint32_t* lime_test_decode(void* picture, int* width, int* height);
typedef const uint32_t* (*lime_test_decode_fn)(void* picture, int* width, int* height);

// The CPU path's copies of pictures at the size they are shown at: how
// many were made since the window opened, and how many are kept now.
void lime_test_scaled_copies(int* made, int* kept);
typedef void (*lime_test_scaled_copies_fn)(int* made, int* kept);

// A loaded sound's samples, decoded now from the file it keeps, as SDL's
// loader would give them (`converted` 0) or converted for the device as
// its sound thread would (1); held until the next call. Null when they
// cannot be.
const uint8_t* lime_test_sound_samples(void* sound, int converted, uint32_t* length);
typedef const uint8_t* (*lime_test_sound_samples_fn)(void* sound, int converted, uint32_t* length);

}  // extern "C"
