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

// Loads the library `name` with the extensions ".dso", ".ndll" and none,
// first from the running program's own folder, then from each absolute
// folder of the system's library search in its order; never from the
// working directory. An absolute `name` is tried only as given. Each file
// is looked at before the dynamic loader gets it: what is not a regular
// file, or whose ELF header or segments do not fit this machine or the
// file, is refused and the search goes on. The loader is given the very
// file looked at. The first library that opens is the one: when it has
// every entry of the table, binds them and returns true. Returns false,
// leaving the table empty, when none opens or the one that opens lacks an
// entry, and then writes one line on standard error with the reason (a
// file missing everywhere, why the first file there was refused or would
// not load, or the first entry missing). A library that crashes the loader
// ends the program there: "Error : Null Function Pointer" on standard
// output, the reason on standard error, exit status 255.
// PLATFORM_LOAD_DEBUG prints every step on standard output.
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
