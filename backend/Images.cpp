// Images.cpp — pictures and files: PNG and JPEG decoded by SDL2_image into
// ARGB8888 surfaces (the texture is made later, by the renderer that draws
// it), and whole files read into memory for the platform's ByteArray.
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "backend/Backend.h"
#include "backend/PictureSize.h"
#include "backend/RegularFile.h"
#include "platform/native/NativeApi.h"

namespace lime {

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

namespace {

void initImage() {
    static const bool done = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    (void)done;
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

}  // namespace

}  // namespace lime

// ---------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------

using namespace lime;

LIME_EXPORT void* lime_bitmap_load(const char* path) {
    if (path == nullptr) return nullptr;
    initImage();
    SDL_Surface* surface = decode(path);
    if (surface == nullptr) return nullptr;
    auto* picture = new (std::nothrow) Picture();
    if (picture == nullptr) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    picture->surface = surface;
    // Opaque pictures are drawn without blending, which is cheaper.
    picture->opaque = true;
    for (int y = 0; y < surface->h && picture->opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] >> 24) != 0xFF) {
                picture->opaque = false;
                break;
            }
        }
    }
    return picture;
}

LIME_EXPORT void lime_bitmap_size(void* handle, int* width, int* height) {
    const auto* picture = static_cast<Picture*>(handle);
    const bool known = picture != nullptr && picture->surface != nullptr;
    if (width != nullptr) *width = known ? picture->surface->w : 0;
    if (height != nullptr) *height = known ? picture->surface->h : 0;
}

LIME_EXPORT void lime_bitmap_release(void* handle) {
    auto* picture = static_cast<Picture*>(handle);
    if (picture == nullptr) return;
    // A texture of a renderer that has closed went with it.
    if (picture->textureGeneration == rendererGeneration()) {
        if (picture->texture != nullptr) SDL_DestroyTexture(picture->texture);
        if (picture->enlarged != nullptr) SDL_DestroyTexture(picture->enlarged);
    }
    SDL_FreeSurface(picture->surface);
    delete picture;
}

LIME_EXPORT int lime_file_read(const char* path, unsigned char** data, int* length) {
    if (path == nullptr || data == nullptr || length == nullptr) return 0;
    std::FILE* file = openRegularFileStream(path);
    if (file == nullptr) return 0;
    // Read to the end rather than trust a size: /proc files say 0.
    size_t size = 0, capacity = 4096;
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    bool ok = buffer != nullptr;
    while (ok) {
        if (size == capacity) {
            capacity *= 2;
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
        if (size > static_cast<size_t>(std::numeric_limits<int>::max())) ok = false;
    }
    std::fclose(file);
    if (!ok) {
        std::free(buffer);
        return 0;
    }
    *data = buffer;
    *length = static_cast<int>(size);
    return 1;
}

LIME_EXPORT void lime_free(void* data) { std::free(data); }
