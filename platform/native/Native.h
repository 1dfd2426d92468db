// Native.h — the bound native table and how the platform reaches it.
//
// The table starts empty. `load` finds the lime library and binds every
// entry by name; `bindByName` does the same from any symbol lookup (the
// headless back end uses it). Calling an entry that is not bound raises
// Error("Null Function Pointer").
#pragma once

#include <string>

#include "platform/Error.h"
#include "platform/native/NativeApi.h"

namespace platform::native {

const NativeApi& api();

// Looks a symbol up by name; null when there is none.
using SymbolLookup = void* (*)(void* context, const char* name);

// Binds every entry of the table through `lookup`; entries it cannot find stay null.
void bindByName(SymbolLookup lookup, void* context);

// Loads the library `name` the way the platform always has: the prefixes
// "./", ".\" and none, each with the extensions ".dso", ".ndll" and none,
// first in the working directory, then through the system's library search.
// Binds its entries and returns true; returns false, leaving the table
// empty, when no candidate loads. PLATFORM_LOAD_DEBUG prints every step.
bool load(const std::string& name = "lime");

// Forgets every binding (tests).
void unbind();

// False for a path holding a NUL byte: the back end's entries take C
// strings, and cut there the path would name another file. Such a path
// names no file at all, so loading it fails as for a missing file.
inline bool namesAFile(const std::string& path) { return path.find('\0') == std::string::npos; }

template <class F>
F require(F entry) {
    if (entry == nullptr) throw Error("Null Function Pointer");
    return entry;
}

// Releases that are safe without a back end (destructors call them).
void releaseGraphics(void* handle);
void releaseBitmap(void* handle);
void releaseText(void* handle);
void releaseSound(void* handle);
void releaseChannel(void* handle);

}  // namespace platform::native

// Calls a native entry, raising Error("Null Function Pointer") when unbound:
//   LIME(lime_time_ms)()
#define LIME(entry) (::platform::native::require(::platform::native::api().entry))
