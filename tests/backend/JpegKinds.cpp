// JpegKinds.cpp — the JPEG writer of the decoding tests.
#include "tests/backend/JpegKinds.h"

#include <cstdio>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

#include <array>
#include <cmath>
#include <stdexcept>

namespace backendtest {

namespace {

// The image is kColumns by kRows blocks, each kJpegBlock pixels square, so kInks below needs
// kColumns * kRows entries, one per block in reading order.
constexpr int kColumns = 3, kRows = 2;

// Each block's colour as CMYK, the ink a CMYK file stores; the other kinds
// store the RGB it gives. Non-grey, and each channel unlike the others.
constexpr std::array<std::array<int, 4>, kColumns * kRows> kInks = {{
    {155, 105, 55, 0},   // (100, 150, 200)
    {0, 255, 255, 0},    // red
    {30, 60, 90, 100},
    {0, 0, 0, 0},        // white
    {200, 20, 120, 40},
    {0, 0, 0, 255},      // black
}};

// The level one ink shows under the black ink, rounded to the nearest integer. For example, ink
// 155 with black 0 gives (100 * 255) / 255 = 100, and any ink under black 255 gives 0.
int shown(int ink, int black) { return static_cast<int>(std::lround((255 - ink) * (255 - black) / 255.0)); }

std::array<int, 3> rgbOf(const std::array<int, 4>& ink) {
    return {shown(ink[0], ink[3]), shown(ink[1], ink[3]), shown(ink[2], ink[3])};
}

// Weights of 3, 6 and 1 out of 10, truncated. For example, (100, 150, 200) gives (300 + 900 + 200)
// / 10 = 140.
int greyOf(const std::array<int, 3>& rgb) { return (rgb[0] * 3 + rgb[1] * 6 + rgb[2]) / 10; }

}  // namespace

// Fields follow JpegKind's order: name, stored colour space, then progressive, adobe and
// subsampled, each left false unless given.
std::vector<JpegKind> jpegKinds() {
    return {
        {"ycbcr", JCS_YCbCr},
        {"ycbcr-subsampled", JCS_YCbCr, false, false, true},
        {"ycbcr-progressive", JCS_YCbCr, true},
        {"grey", JCS_GRAYSCALE},
        {"grey-progressive", JCS_GRAYSCALE, true},
        {"rgb", JCS_RGB},
        {"cmyk", JCS_CMYK},
        {"cmyk-adobe", JCS_CMYK, false, true},
        {"cmyk-adobe-progressive", JCS_CMYK, true, true},
        {"ycck-adobe", JCS_YCCK, false, true},
    };
}

std::vector<uint32_t> writeJpeg(const std::string& path, const JpegKind& kind) {
    // YCCK kinds take the same four-channel CMYK input as CMYK kinds; libjpeg converts it to YCCK
    // as it writes.
    const bool cmyk = kind.colourSpace == JCS_CMYK || kind.colourSpace == JCS_YCCK;
    const bool grey = kind.colourSpace == JCS_GRAYSCALE;
    const int components = cmyk ? 4 : grey ? 1 : 3;
    const int width = kColumns * kJpegBlock, height = kRows * kJpegBlock;
    std::vector<uint32_t> colours;
    std::vector<JSAMPLE> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The block comes from the pixel's block row and column. For example, pixel (20, 17)
            // with blocks of 16 lies in row 1, column 1, so it takes entry 1 * 3 + 1 = 4.
            const auto& ink = kInks[(y / kJpegBlock) * kColumns + x / kJpegBlock];
            std::array<int, 3> rgb = rgbOf(ink);
            // A grey file stores one level, so the expected colour repeats that level in all three
            // channels, and index 0 is what goes into the file.
            if (grey) rgb = {greyOf(rgb), greyOf(rgb), greyOf(rgb)};
            // Only each block's top-left pixel adds a colour, so the result holds exactly one
            // colour per block, in block order.
            if (x % kJpegBlock == 0 && y % kJpegBlock == 0) {
                colours.push_back(0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]));
            }
            for (int c = 0; c < components; ++c) {
                // CMYK input is the ink itself, inverted as 255 - ink for the Adobe kinds. Other
                // kinds take the RGB, or the single grey level at index 0.
                const int value = cmyk ? (kind.adobe ? 255 - ink[c] : ink[c]) : rgb[c];
                pixels.push_back(static_cast<JSAMPLE>(value));
            }
        }
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // libjpeg's own handler ends the process with its message: fine in a test.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so it is set first. set_colorspace then chooses the
    // stored space and its components, which the sampling loop below walks.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, static_cast<J_COLOR_SPACE>(kind.colourSpace));
    // libjpeg marks every CMYK file as Adobe's.
    info.write_Adobe_marker = kind.colourSpace == JCS_RGB || kind.adobe;
    // Quality 100, with force_baseline set, keeps each flat block close to the colour it stores.
    jpeg_set_quality(&info, 100, TRUE);
    // set_colorspace sets the sampling factors, so this override must come after it; without
    // subsampling every component is sampled 1 x 1, keeping chroma at full resolution.
    if (!kind.subsampled) {
        for (int c = 0; c < info.num_components; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
    }
    // The progression script is built from num_components, so it is set after the colour space is
    // chosen.
    if (kind.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // One scanline goes in per call; each row starts width * components samples after the previous
    // one in pixels.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = pixels.data() + static_cast<size_t>(info.next_scanline) * width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing writes the last data to the file before it is closed, and destroy then frees
    // libjpeg's memory.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    return colours;
}

}  // namespace backendtest
