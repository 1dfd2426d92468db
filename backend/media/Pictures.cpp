// Pictures.cpp — PNG and JPEG pictures, loaded from their headers and
// decoded into ARGB8888 surfaces when first needed (see Deferred.h and
// PictureDecoder.h; what a drawing path draws from is made from the
// surface by that path). A picture that cannot be shown says so in one line
// on standard error, naming the file as the game gave it: at its load, or
// when its decoding fails, on whichever thread that is.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "backend/Backend.h"
#include "backend/LimeTesting.h"
#include "backend/cpu/Cpu.h"
#include "backend/media/PictureDecoder.h"
#include "backend/media/PictureHeader.h"
#include "backend/media/RegularFile.h"
#include "platform/native/NativeApi.h"

namespace lime {

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

namespace {

// The picture that cannot be shown, and why: one line, written whole, from
// whichever thread found out.
void report(const std::string& path, const std::string& why) {
    const std::string line = "lime: " + path + ": " + why + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void decodePicture(Decodable& self) {
    auto& picture = static_cast<Picture&>(self);
    SDL_Surface* surface = nullptr;
    std::string damage;
    try {
        surface = decodePictureFile(picture.path.c_str(), damage);
    } catch (const std::exception& failure) {
        // It draws nothing.
        report(picture.path, failure.what());
        return;
    }
    // It draws what decoded.
    if (!damage.empty()) report(picture.path, "cut short or corrupt: " + damage);
    picture.surface = surface;
    // Opaque pictures are drawn without blending, which is cheaper.
    picture.opaque = true;
    for (int y = 0; y < surface->h && picture.opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] >> 24) != 0xFF) {
                picture.opaque = false;
                break;
            }
        }
    }
    if (drawingPath() == &cpuPath()) prepareCpuPicture(picture);
}

Picture* loadPicture(const char* path) {
    std::string why;
    const std::unique_ptr<SDL_RWops, int (*)(SDL_RWops*)> file(openRegularFileRW(path, &why), SDL_RWclose);
    if (file == nullptr) throw std::runtime_error(why);
    const PictureSize size = readPictureHeader(file.get());
    auto* picture = new Picture();
    picture->path = path;
    picture->width = size.width;
    picture->height = size.height;
    deferDecode(*picture, decodePicture);
    return picture;
}

}  // namespace

}  // namespace lime

// ---------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------

using namespace lime;

LIME_EXPORT void* lime_bitmap_load(const char* path) {
    if (path == nullptr) return nullptr;
    try {
        return loadPicture(path);
    } catch (const std::exception& failure) {
        report(path, failure.what());
        return nullptr;
    }
}

LIME_EXPORT void lime_bitmap_size(void* handle, int* width, int* height) {
    const auto* picture = static_cast<Picture*>(handle);
    if (width != nullptr) *width = picture != nullptr ? picture->width : 0;
    if (height != nullptr) *height = picture != nullptr ? picture->height : 0;
}

LIME_EXPORT void lime_bitmap_release(void* handle) {
    auto* picture = static_cast<Picture*>(handle);
    if (picture == nullptr) return;
    forgetDecode(*picture);
    forgetPicture(*picture);
    SDL_FreeSurface(picture->surface);
    delete picture;
}

LIME_EXPORT const uint32_t* lime_test_decode(void* handle, int* width, int* height) {
    auto* picture = static_cast<Picture*>(handle);
    *width = *height = 0;
    if (picture == nullptr) return nullptr;
    decodeNow(*picture);
    const SDL_Surface* surface = picture->surface;
    if (surface == nullptr || surface->pitch != surface->w * 4) return nullptr;
    *width = surface->w;
    *height = surface->h;
    return static_cast<const uint32_t*>(surface->pixels);
}
