// PictureDecoder.cpp — opens the file once, reads its header again and
// hands the open file to the decoder of its format.
#include "backend/media/PictureDecoder.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "backend/media/JpegDecoder.h"
#include "backend/media/PictureHeader.h"
#include "backend/media/PngDecoder.h"
#include "backend/media/RegularFile.h"

namespace lime {

namespace {

// A picture's file, to SDL (its header) and to the decoders; closed with
// the SDL stream.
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

}  // namespace

SDL_Surface* decodePictureFile(const char* path, std::string& damage) {
    const PictureFile picture = openPicture(path);
    const PictureSize size = pictureSize(picture.stream.get());
    // The decoders read from the start, through the same stdio stream.
    if (SDL_RWseek(picture.stream.get(), 0, RW_SEEK_SET) != 0) throw std::runtime_error(SDL_GetError());
    if (size.format == PictureFormat::Png) return decodePng(picture.file, size);
    return decodeJpeg(picture.file, size, damage);
}

}  // namespace lime
