// PictureDecoding.cpp — PNG through libpng (PngDecoder.h), JPEG through
// SDL2_image, both into ARGB8888.
#include "backend/media/PictureDecoding.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "backend/media/ImageLibrary.h"
#include "backend/media/PictureSize.h"
#include "backend/media/PngDecoder.h"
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

// Loads SDL2_image and calls IMG_Init for JPEG once; the result is cached in a function-local
// static, so a failed load stays false for every later call without trying again.
bool initImage() {
    static const bool done = [] {
        if (!loadImageLibrary()) return false;
        IMG_Init(IMG_INIT_JPG);
        return true;
    }();
    return done;
}

// Reads from the stream's current position, which pictureSize left where openPicture put it, at
// the file's start.
SDL_Surface* decodeJpeg(SDL_RWops* file) {
    if (!initImage()) throw std::runtime_error("cannot decode the JPEG without SDL2_image: " + imageLibraryError());
    SDL_Surface* surface = IMG_LoadJPG_RW(file);
    if (surface == nullptr) throw std::runtime_error(std::string("cannot decode the JPEG: ") + SDL_GetError());
    // SDL2_image's surface may come in any pixel format, so it is converted to ARGB8888 and the
    // original freed whether or not the conversion worked.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (converted == nullptr) throw std::runtime_error(SDL_GetError());
    return converted;
}

}  // namespace

// The header is read again first, so a file that changed since its load is checked against the
// limits before any decoder allocates for it.
SDL_Surface* decodePictureFile(const char* path) {
    const PictureFile picture = openPicture(path);
    const PictureSize size = pictureSize(picture.stream.get());
    if (size.format == PictureFormat::Jpeg) return decodeJpeg(picture.stream.get());
    // The decoder reads from the start, through the same stdio stream.
    if (SDL_RWseek(picture.stream.get(), 0, RW_SEEK_SET) != 0) throw std::runtime_error(SDL_GetError());
    return decodePng(picture.file, size);
}

}  // namespace lime
