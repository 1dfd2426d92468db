// JpegKinds.h — JPEGs of the ways the format stores colour (YCbCr,
// baseline and progressive, grey, RGB, CMYK plain and as Adobe's inverted
// values, YCCK), written with libjpeg at quality 100 in blocks of one
// colour, for checking that each decodes to the colours it stores.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace backendtest {

struct JpegKind {
    const char* name;
    int colourSpace;  // J_COLOR_SPACE as stored in the file
    bool progressive = false;
    bool adobe = false;  // CMYK or YCCK: Adobe's marker and its inverted values
    bool subsampled = false;  // chroma at half the resolution, as most writers do
};

std::vector<JpegKind> jpegKinds();

// The side of the blocks of one colour a test JPEG is made of.
constexpr int kJpegBlock = 16;

// Writes a JPEG of that kind, 3 x 2 blocks of one colour each, and gives
// the colour each block shows (0xFFRRGGBB, left to right, top down): CMYK
// as (255 - C) * (255 - K) / 255 and so on, grey in all three channels.
std::vector<uint32_t> writeJpeg(const std::string& path, const JpegKind& kind);

}  // namespace backendtest
