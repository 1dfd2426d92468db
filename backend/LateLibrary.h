// LateLibrary.h — shared libraries lime.ndll loads when it first needs them
// rather than with itself (SDL2_mixer with the sound device, GLU with the
// first OpenGL shape): start-up does not wait for them or for what they
// bring along. Each has a header of its own that lists its functions; after
// that header the usual names lead to the functions found.
#pragma once

namespace lime {

// Opens the library (once per name) and fills `slots[i]` with the function
// named `names[i]`; false when the library or one of them is missing.
bool bindLate(const char* soname, const char* const* names, void** slots, int count);

}  // namespace lime
