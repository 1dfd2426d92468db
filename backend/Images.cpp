// Images.cpp — pictures and files: PNG and JPEG pictures, loaded from their
// headers and decoded by SDL2_image into ARGB8888 surfaces when first needed
// (see Deferred.h; what a drawing path draws from is made from the surface
// by that path), and whole files read into memory for the platform's
// ByteArray.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "backend/Backend.h"
#include "backend/ImageLibrary.h"
#include "backend/PictureHeader.h"
#include "backend/PictureSize.h"
#include "backend/RegularFile.h"
#include "platform/native/NativeApi.h"

namespace lime {

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

namespace {

bool initImage() {
    static const bool done = [] {
        if (!loadImageLibrary()) return false;
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    return done;
}

// Only PNG and JPEG are pictures here, whatever else SDL2_image could read,
// and only of a size that their header shows to be within the limits.
SDL_Surface* decode(const char* path) {
    SDL_RWops* file = openRegularFileRW(path);
    if (file == nullptr) return nullptr;
    SDL_Surface* surface = nullptr;
    if (pictureFits(file)) {
        if (IMG_isPNG(file)) {
            surface = IMG_LoadPNG_RW(file);
        } else if (IMG_isJPG(file)) {
            surface = IMG_LoadJPG_RW(file);
        }
    }
    SDL_RWclose(file);
    if (surface == nullptr) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return converted;
}

// The size the file declares; false when it is no picture of ours.
bool declaredSize(const char* path, int* width, int* height) {
    SDL_RWops* file = openRegularFileRW(path);
    if (file == nullptr) return false;
    const bool known = readPictureHeader(file, width, height);
    SDL_RWclose(file);
    return known;
}

void decodePicture(Decodable& self) {
    auto& picture = static_cast<Picture&>(self);
    // Without SDL2_image nothing decodes: the picture draws nothing.
    if (!initImage()) return;
    SDL_Surface* surface = decode(picture.path.c_str());
    // A picture that does not decode after all draws nothing.
    if (surface == nullptr) return;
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

}  // namespace

}  // namespace lime

// ---------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------

using namespace lime;

LIME_EXPORT void* lime_bitmap_load(const char* path) {
    int width = 0, height = 0;
    if (path == nullptr || !declaredSize(path, &width, &height)) return nullptr;
    auto* picture = new (std::nothrow) Picture();
    if (picture == nullptr) return nullptr;
    picture->path = path;
    picture->width = width;
    picture->height = height;
    deferDecode(*picture, decodePicture);
    // Decoding will need SDL2_image soon.
    loadImageLibrarySoon();
    return picture;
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

LIME_EXPORT int lime_file_read(const char* path, int maxLength, unsigned char** data, int* length) {
    if (path == nullptr || data == nullptr || length == nullptr || maxLength < 0) return LIME_FILE_UNREADABLE;
    std::FILE* file = openRegularFileStream(path);
    if (file == nullptr) return LIME_FILE_UNREADABLE;
    // Read to the end rather than trust a size (/proc files say 0, and a
    // file may grow meanwhile), but stop one byte past the limit.
    const size_t limit = static_cast<size_t>(maxLength) + 1;
    size_t size = 0, capacity = std::min<size_t>(4096, limit);
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    bool ok = buffer != nullptr;
    while (ok && size < limit) {
        if (size == capacity) {
            capacity = std::min(capacity * 2, limit);
            auto* bigger = static_cast<unsigned char*>(std::realloc(buffer, capacity));
            if (bigger == nullptr) {
                ok = false;
                break;
            }
            buffer = bigger;
        }
        const size_t got = std::fread(buffer + size, 1, capacity - size, file);
        size += got;
        if (got == 0) {
            ok = !std::ferror(file);
            break;
        }
    }
    std::fclose(file);
    if (!ok || size == limit) {
        std::free(buffer);
        return ok ? LIME_FILE_TOO_LONG : LIME_FILE_UNREADABLE;
    }
    *data = buffer;
    *length = static_cast<int>(size);
    return LIME_FILE_READ;
}

LIME_EXPORT void lime_free(void* data) { std::free(data); }
