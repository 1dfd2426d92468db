// PngDecoder.cpp — libpng's read struct with handlers of our own: an error
// jumps back here with libpng's words, a warning says nothing (libpng's
// usual handlers print both on standard error). Every kind of PNG is
// expanded to 8-bit BGRA/ARGB, written straight into the surface's rows.
#include "backend/media/PngDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace lime {

namespace {

// libpng's first error, for the message.
struct PngFailure {
    char words[256] = "";
};

[[noreturn]] void failed(png_structp png, png_const_charp words) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->words, sizeof failure->words, "%s", words != nullptr ? words : "unknown error");
    png_longjmp(png, 1);
}

// A warning leaves the pixels usable (an ancillary chunk dropped, say).
void warned(png_structp, png_const_charp) {}

enum class Read { Done, Failed, SizeChanged };

// The steps libpng may jump out of: nothing here has a destructor to skip.
Read readPixels(png_structp png, png_infop info, std::FILE* file, const PictureSize& size, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)) != 0) return Read::Failed;
    png_init_io(png, file);
    // Only IHDR, PLTE, tRNS, IDAT and IEND make the pixels: every other
    // chunk is passed over unread, so no text, profile or other chunk's
    // claimed length can make libpng allocate for it.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    // The surface is made for the size checked.
    if (png_get_image_width(png, info) != static_cast<png_uint_32>(size.width) ||
        png_get_image_height(png, info) != static_cast<png_uint_32>(size.height)) {
        return Read::SizeChanged;
    }
    // A palette to its colours, grey of 1, 2 or 4 bits to 8, a tRNS chunk
    // to alpha; 16-bit samples by their high byte, as they are stored.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // ARGB8888 as the bytes of a word; the filler (opaque) only where the
    // file has no alpha.
    if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        png_set_bgr(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    } else {
        png_set_swap_alpha(png);
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    }
    // Every pass of an interlaced picture lands in its place in the rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(size.width) * 4) png_error(png, "unexpected row size");
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return Read::Done;
}

}  // namespace

SDL_Surface* decodePng(std::FILE* file, const PictureSize& size) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) throw std::runtime_error(SDL_GetError());
    std::vector<png_bytep> rows(static_cast<size_t>(size.height));
    for (int y = 0; y < size.height; ++y) rows[y] = static_cast<png_bytep>(surface->pixels) + y * surface->pitch;
    PngFailure failure;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, failed, warned);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const Read read = info != nullptr ? readPixels(png, info, file, size, rows.data()) : Read::Failed;
    png_destroy_read_struct(&png, &info, nullptr);
    if (read == Read::Done) return surface;
    SDL_FreeSurface(surface);
    if (read == Read::SizeChanged) throw std::runtime_error("changed while it was read");
    throw std::runtime_error(std::string("cannot decode the PNG: ") +
                             (failure.words[0] != '\0' ? failure.words : "out of memory"));
}

}  // namespace lime
