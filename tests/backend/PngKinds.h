// PngKinds.h — PNGs of every way the format stores pixels (grey of 1 to 16
// bits, grey with alpha, RGB, RGBA, a palette of 1 to 8 bits with or
// without transparency, grey or RGB with a see-through colour; interlaced
// or not; some with a gamma, sRGB or ICC profile chunk, some with a long
// text), written with
// libpng, for checking that each decodes to the pixels it stores.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace backendtest {

// The chunk beside the pixels that a colour-managing reader would act on.
enum class PngColourChunk { None, Gamma1, Srgb, Iccp };

struct PngKind {
    int colorType;  // PNG_COLOR_TYPE_*
    int bitDepth;   // 1, 2, 4, 8 or 16, as the colour type allows
    bool transparency = false;  // a tRNS chunk: alphas of the palette, or a see-through colour
    bool interlaced = false;
    PngColourChunk chunk = PngColourChunk::None;
    bool longText = false;  // a 100 KB text chunk before the pixels
    std::string name() const;
};

std::vector<PngKind> pngKinds();

// Writes a `width` x `height` PNG of that kind, each row and column unlike
// the others, and gives the pixels it stores as a decoder must give them
// back: 0xAARRGGBB, rows top down; grey in all three channels; samples of
// fewer bits scaled up as the format defines, 16-bit ones by their high
// byte (their low bytes differ); opaque without alpha; the see-through
// colour (one pixel of it besides the first, and in 16 bits one that is
// only a low byte off) with alpha 0.
std::vector<uint32_t> writePng(const std::string& path, const PngKind& kind, int width, int height);

}  // namespace backendtest
