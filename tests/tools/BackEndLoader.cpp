#include "tests/tools/BackEndLoader.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/media/BitmapData.h"
#include "platform/media/Sound.h"
#include "platform/native/Native.h"
#include "tests/tools/GeneratedFolder.h"

namespace quolm::tooltest {

namespace {

// Binds the platform to the build's lime.ndll, as the programs do.
void bindBackEnd() {
    static const bool bound = [] {
        // CI has no sound card: the back end plays into SDL's dummy device.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        return platform::native::load((generatedFolder() / "lime").string());
    }();
    if (!bound) throw std::runtime_error("cannot load lime.ndll from " + generatedFolder().string());
}

}  // namespace

bool backEndPictureSize(const std::filesystem::path& path, int& width, int& height) {
    bindBackEnd();
    const auto picture = platform::BitmapData::load(path.string());
    width = picture->width();
    height = picture->height();
    return picture->hasImage();
}

bool backEndLoadsSound(const std::filesystem::path& path, bool music) {
    bindBackEnd();
    platform::Sound sound(std::make_shared<platform::URLRequest>(path.string()), nullptr, music);
    return sound.nativeHandle() != nullptr;
}

}  // namespace quolm::tooltest
