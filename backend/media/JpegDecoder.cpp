// JpegDecoder.cpp — libjpeg's decompressor with an error manager of our own:
// an error jumps back here with libjpeg's words, a warning is kept rather
// than printed. RGB kinds are decoded by libjpeg-turbo straight into the
// surface's rows; CMYK and YCCK as ink, converted here.
#include "backend/media/JpegDecoder.h"

#include <cstdio>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <stdexcept>
#include <vector>

#ifndef JCS_ALPHA_EXTENSIONS
#error "libjpeg-turbo's colour spaces with alpha are needed (JCS_EXT_BGRA)"
#endif

namespace lime {

namespace {

struct JpegMessages {
    jpeg_error_mgr manager;  // first: libjpeg hands back its address
    std::jmp_buf jump;
    char failure[JMSG_LENGTH_MAX];
    char warning[JMSG_LENGTH_MAX];
};

JpegMessages& messagesOf(j_common_ptr info) { return *reinterpret_cast<JpegMessages*>(info->err); }

[[noreturn]] void failed(j_common_ptr info) {
    JpegMessages& messages = messagesOf(info);
    messages.manager.format_message(info, messages.failure);
    std::longjmp(messages.jump, 1);
}

// Whether a warning means pixels went missing or wrong: data cut short or
// spoilt. The others are headers libjpeg only wonders at (a JFIF version
// of the future, an unknown colour transform, a broken ICC profile).
bool spoilsPixels(int code) {
    switch (code) {
        case JWRN_BOGUS_PROGRESSION:
        case JWRN_EXTRANEOUS_DATA:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
        case JWRN_JPEG_EOF:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
        case JWRN_TOO_MUCH_DATA:
            return true;
        default:
            return false;
    }
}

// Level -1 is a warning; the rest are traces. The first that spoils pixels is kept.
void warned(j_common_ptr info, int level) {
    JpegMessages& messages = messagesOf(info);
    if (level >= 0 || !spoilsPixels(messages.manager.msg_code)) return;
    if (messages.manager.num_warnings++ == 0) messages.manager.format_message(info, messages.warning);
}

void printNothing(j_common_ptr) {}

// One row of ink as RGB. With Adobe's marker the file holds 255 - ink, as
// Photoshop writes it; without, the ink itself.
void inkToRgb(const JSAMPLE* ink, Uint32* row, int width, bool inverted) {
    for (int x = 0; x < width; ++x, ink += 4) {
        const unsigned k = inverted ? ink[3] : 255u - ink[3];
        Uint32 pixel = 0xFF000000;
        for (int c = 0; c < 3; ++c) {
            const unsigned paper = inverted ? ink[c] : 255u - ink[c];
            pixel |= static_cast<Uint32>((paper * k + 127) / 255) << (16 - 8 * c);
        }
        row[x] = pixel;
    }
}

enum class Read { Done, Failed, SizeChanged };

// The steps libjpeg may jump out of: nothing here has a destructor to skip.
Read readPixels(jpeg_decompress_struct& info, JpegMessages& messages, std::FILE* file, const PictureSize& size,
                SDL_Surface* surface, JSAMPLE* inkRow) {
    if (setjmp(messages.jump) != 0) return Read::Failed;
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    if (info.image_width != static_cast<JDIMENSION>(size.width) ||
        info.image_height != static_cast<JDIMENSION>(size.height)) {
        return Read::SizeChanged;
    }
    // libjpeg turns YCCK into CMYK itself; from CMYK on it is ours.
    const bool ink = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // ARGB8888 as the bytes of a word, alpha opaque.
    info.out_color_space = ink ? JCS_CMYK : SDL_BYTEORDER == SDL_LIL_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&info);
    if (info.output_width != info.image_width || info.output_height != info.image_height ||
        info.output_components != 4) {
        std::snprintf(messages.failure, sizeof messages.failure, "unexpected output of %d components",
                      info.output_components);
        return Read::Failed;
    }
    while (info.output_scanline < info.output_height) {
        auto* pixels = static_cast<JSAMPLE*>(surface->pixels) + info.output_scanline * surface->pitch;
        JSAMPROW row = ink ? inkRow : pixels;
        // A source at its end gives a made-up end of image, never nothing.
        if (jpeg_read_scanlines(&info, &row, 1) != 1) {
            std::snprintf(messages.failure, sizeof messages.failure, "no more rows");
            return Read::Failed;
        }
        if (ink) inkToRgb(inkRow, reinterpret_cast<Uint32*>(pixels), size.width, info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
    return Read::Done;
}

}  // namespace

SDL_Surface* decodeJpeg(std::FILE* file, const PictureSize& size, std::string& damage) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) throw std::runtime_error(SDL_GetError());
    std::vector<JSAMPLE> inkRow(static_cast<size_t>(size.width) * 4);
    jpeg_decompress_struct info{};
    JpegMessages messages{};
    info.err = jpeg_std_error(&messages.manager);
    messages.manager.error_exit = failed;
    messages.manager.emit_message = warned;
    messages.manager.output_message = printNothing;
    const Read read = readPixels(info, messages, file, size, surface, inkRow.data());
    jpeg_destroy_decompress(&info);
    if (read == Read::Done) {
        if (messages.manager.num_warnings > 0) damage = messages.warning;
        return surface;
    }
    SDL_FreeSurface(surface);
    if (read == Read::SizeChanged) throw std::runtime_error("changed while it was read");
    throw std::runtime_error(std::string("cannot decode the JPEG: ") + messages.failure);
}

}  // namespace lime
