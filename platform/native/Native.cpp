#include "platform/native/Native.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace platform::native {

namespace {

NativeApi table;

void* dlLookup(void* library, const char* name) { return dlsym(library, name); }

}  // namespace

const NativeApi& api() { return table; }

void bindByName(SymbolLookup lookup, void* context) {
#define LIME_BIND(ret, name, args) table.name = reinterpret_cast<name##_fn>(lookup(context, #name));
    LIME_NATIVE_ENTRIES(LIME_BIND)
#undef LIME_BIND
}

bool load(const std::string& name) {
    const bool debug = std::getenv("PLATFORM_LOAD_DEBUG") != nullptr;
    const char* prefixes[] = {"./", ".\\", ""};
    const char* extensions[] = {".dso", ".ndll", ""};
    for (const char* prefix : prefixes) {
        for (const char* extension : extensions) {
            const std::string candidate = std::string(prefix) + name + extension;
            if (debug) std::printf("Try %s\n", candidate.c_str());
            void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (library == nullptr) {
                if (debug) std::printf(" - failed: %s\n", dlerror());
                continue;
            }
            if (debug) std::printf("Loaded : %s\n", candidate.c_str());
            bindByName(dlLookup, library);
            return true;
        }
    }
    if (debug) std::printf("Could not load %s\n", name.c_str());
    return false;
}

void unbind() { table = NativeApi(); }

void releaseGraphics(void* handle) {
    if (handle != nullptr && table.lime_gfx_release != nullptr) table.lime_gfx_release(handle);
}
void releaseBitmap(void* handle) {
    if (handle != nullptr && table.lime_bitmap_release != nullptr) table.lime_bitmap_release(handle);
}
void releaseText(void* handle) {
    if (handle != nullptr && table.lime_text_release != nullptr) table.lime_text_release(handle);
}
void releaseSound(void* handle) {
    if (handle != nullptr && table.lime_sound_release != nullptr) table.lime_sound_release(handle);
}
void releaseChannel(void* handle) {
    if (handle != nullptr && table.lime_channel_release != nullptr) {
        table.lime_channel_release(handle);
    }
}

}  // namespace platform::native
