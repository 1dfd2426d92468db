// PictureDecoding.cpp — PNG through libpng's simplified reader, JPEG
// through SDL2_image, both into ARGB8888.
#include "backend/media/PictureDecoding.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "backend/media/ImageLibrary.h"
#include "backend/media/PictureSize.h"
#include "backend/media/RegularFile.h"

namespace lime {

namespace {

// A picture's file, to SDL and to libpng; closed with the SDL stream.
struct PictureFile {
    std::FILE* file;
    std::unique_ptr<SDL_RWops, int (*)(SDL_RWops*)> stream;
};

PictureFile openPicture(const char* path) {
    std::string why;
    std::FILE* file = openRegularFileStream(path, &why);
    if (file == nullptr) throw std::runtime_error(why);
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    if (stream == nullptr) {
        std::fclose(file);
        throw std::runtime_error(SDL_GetError());
    }
    return {file, {stream, SDL_RWclose}};
}

bool initImage() {
    static const bool done = [] {
        if (!loadImageLibrary()) return false;
        IMG_Init(IMG_INIT_JPG);
        return true;
    }();
    return done;
}

SDL_Surface* decodePng(const PictureFile& picture, const PictureSize& size) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (SDL_RWseek(picture.stream.get(), 0, RW_SEEK_SET) != 0) throw std::runtime_error(SDL_GetError());
    if (!png_image_begin_read_from_stdio(&image, picture.file)) {
        png_image_free(&image);
        throw std::runtime_error(std::string("cannot decode the PNG: ") + image.message);
    }
    // The surface is made for the size checked.
    if (image.width != static_cast<png_uint_32>(size.width) || image.height != static_cast<png_uint_32>(size.height)) {
        png_image_free(&image);
        throw std::runtime_error("changed while it was read");
    }
    // 16-bit samples are taken as they are written, not as linear light.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    // ARGB8888 as the bytes of a word.
    image.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        png_image_free(&image);
        throw std::runtime_error(SDL_GetError());
    }
    if (!png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr)) {
        SDL_FreeSurface(surface);
        png_image_free(&image);
        throw std::runtime_error(std::string("cannot decode the PNG: ") + image.message);
    }
    return surface;
}

SDL_Surface* decodeJpeg(SDL_RWops* file) {
    if (!initImage()) throw std::runtime_error("cannot decode the JPEG without SDL2_image: " + imageLibraryError());
    SDL_Surface* surface = IMG_LoadJPG_RW(file);
    if (surface == nullptr) throw std::runtime_error(std::string("cannot decode the JPEG: ") + SDL_GetError());
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (converted == nullptr) throw std::runtime_error(SDL_GetError());
    return converted;
}

}  // namespace

SDL_Surface* decodePictureFile(const char* path) {
    const PictureFile picture = openPicture(path);
    const PictureSize size = pictureSize(picture.stream.get());
    return size.format == PictureFormat::Png ? decodePng(picture, size) : decodeJpeg(picture.stream.get());
}

}  // namespace lime
