#include "tests/tools/BackEndLoader.h"

#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/native/NativeApi.h"
#include "tests/tools/GeneratedFolder.h"

namespace quolm::tooltest {

namespace {

void* library() {
    static void* handle = [] {
        // CI has no sound card: the back end plays into SDL's dummy device.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        void* opened = dlopen((generatedFolder() / "lime.ndll").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (opened == nullptr) throw std::runtime_error(std::string("lime.ndll: ") + dlerror());
        return opened;
    }();
    return handle;
}

template <class F>
F entry(const char* name) {
    auto found = reinterpret_cast<F>(dlsym(library(), name));
    if (found == nullptr) throw std::runtime_error(std::string("lime.ndll lacks ") + name);
    return found;
}

}  // namespace

bool backEndPictureSize(const std::filesystem::path& path, int& width, int& height) {
    void* picture = entry<lime_bitmap_load_fn>("lime_bitmap_load")(path.c_str());
    if (picture == nullptr) return false;
    entry<lime_bitmap_size_fn>("lime_bitmap_size")(picture, &width, &height);
    entry<lime_bitmap_release_fn>("lime_bitmap_release")(picture);
    return true;
}

bool backEndLoadsSound(const std::filesystem::path& path, bool music) {
    void* sound = entry<lime_sound_load_fn>("lime_sound_load")(path.c_str(), music ? 1 : 0);
    if (sound == nullptr) return false;
    entry<lime_sound_release_fn>("lime_sound_release")(sound);
    return true;
}

}  // namespace quolm::tooltest
