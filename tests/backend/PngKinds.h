// PngKinds.h — PNGs of every way the format stores pixels (grey, grey with
// alpha, RGB, RGBA, a palette with transparency; 8 or 16 bits; interlaced
// or not), written with libpng, for checking that each decodes to the
// pixels it holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace backendtest {

struct PngKind {
    const char* name;
    int colorType;  // PNG_COLOR_TYPE_*
    int bitDepth;   // 8 or 16 (8 with a palette)
    bool interlaced;
};

std::vector<PngKind> pngKinds();

// A PNG of that kind from 0xAARRGGBB pixels, rows top down. Grey kinds keep
// the green channel, kinds without alpha drop it; 16-bit samples are the
// 8-bit ones times 257. No gamma is written.
void writePng(const std::string& path, const PngKind& kind, int width, int height,
              const std::vector<uint32_t>& pixels);

// The pixels that kind holds of `pixels`, as a decoder gives them back.
std::vector<uint32_t> pixelsKept(const PngKind& kind, const std::vector<uint32_t>& pixels);

}  // namespace backendtest
