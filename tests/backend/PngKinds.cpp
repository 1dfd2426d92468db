// PngKinds.cpp — the PNG writer of the decoding tests.
#include "tests/backend/PngKinds.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <stdexcept>

namespace backendtest {

namespace {

// PNG colour types are bit sets (palette 1, colour 2, alpha 4), so each test masks one bit.
// Palette (3) has the colour bit set, so it is not grey.
bool hasAlpha(const PngKind& kind) { return (kind.colorType & PNG_COLOR_MASK_ALPHA) != 0; }
bool isPalette(const PngKind& kind) { return kind.colorType == PNG_COLOR_TYPE_PALETTE; }
bool isGrey(const PngKind& kind) { return (kind.colorType & PNG_COLOR_MASK_COLOR) == 0; }
// Samples per pixel. A palette index is one; otherwise grey is 1 and colour 3, plus 1 for alpha,
// so grey-alpha gives 2 and RGBA gives 4.
int channels(const PngKind& kind) {
    return isPalette(kind) ? 1 : (isGrey(kind) ? 1 : 3) + (hasAlpha(kind) ? 1 : 0);
}

// Samples that look like noise: every row and column unlike its neighbours.
uint32_t noise(uint32_t x, uint32_t y, uint32_t channel) {
    // Mixes coordinates and channel into one 32-bit value with multiplies and xor-shifts. The same
    // inputs always give the same value, and callers keep only the low bits they need.
    uint32_t h = x * 0x9E3779B1u ^ (y + 1) * 0x85EBCA77u ^ (channel + 7) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// An 8-bit level from a sample of `bits` bits, as a decoder must give it.
uint32_t level(uint32_t sample, int bits) {
    // 16-bit samples keep their high byte; smaller depths scale to 0..255 with truncation. For
    // example, a 2-bit sample 2 gives 2 * 255 / 3 = 170, and a 1-bit sample 1 gives 255.
    return bits == 16 ? sample >> 8 : sample * 255 / ((1u << bits) - 1);
}

// A minimal ICC profile libpng accepts: a header and no tags.
std::vector<png_byte> iccProfile(bool grey) {
    // 132 bytes is a 128-byte header followed by a 4-byte tag count, which stays 0.
    std::vector<png_byte> profile(132, 0);
    const auto put = [&profile](size_t at, const char* four) {
        for (int i = 0; i < 4; ++i) profile[at + i] = static_cast<png_byte>(four[i]);
    };
    // Writes big-endian, most significant byte first, as ICC fields are stored.
    const auto put32 = [&profile](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) profile[at + i] = static_cast<png_byte>(value >> (24 - 8 * i));
    };
    // The first field is the profile's own length, matching the vector's 132 bytes.
    put32(0, 132);
    put32(8, 0x02100000);  // version 2.1
    put(12, "mntr");
    // The caller passes isGrey, so palette kinds get an RGB profile like RGB kinds.
    put(16, grey ? "GRAY" : "RGB ");
    put(20, "XYZ ");
    put(36, "acsp");
    // The D50 white of the profile connection space.
    put32(68, 0x0000F6D6);
    put32(72, 0x00010000);
    put32(76, 0x0000D32D);
    return profile;
}

// A kind's file content and the pixels it stores.
struct Encoded {
    // Each row's bytes, packed at the kind's depth, as png_write_image takes them.
    std::vector<std::vector<png_byte>> rows;
    std::vector<png_color> palette;
    std::vector<png_byte> opacities;
    // The see-through colour of keyed grey and RGB kinds; it stays zero for every other kind.
    png_color_16 key{};
    // The expected colour of every pixel as 0xAARRGGBB, row by row.
    std::vector<uint32_t> pixels;
};

Encoded encode(const PngKind& kind, int width, int height) {
    Encoded out;
    const int bits = kind.bitDepth;
    // top is the largest sample and also the last palette index. For example, it is 1 at 1 bit,
    // 255 at 8 bits and 65535 at 16 bits.
    const uint32_t top = (1u << bits) - 1;
    if (isPalette(kind)) {
        // One palette entry per possible index, 2^bits of them, so any index a pixel draws is in
        // range.
        for (uint32_t i = 0; i <= top; ++i) {
            out.palette.push_back({static_cast<png_byte>(noise(i, 0, 10)), static_cast<png_byte>(noise(i, 0, 11)),
                                   static_cast<png_byte>(noise(i, 0, 12))});
            // The last entry is left out: past the alphas given, entries are opaque.
            if (kind.transparency && i < top) out.opacities.push_back(static_cast<png_byte>(noise(i, 0, 13)));
        }
    }
    // Each pixel's samples at the kind's depth, the see-through colour's pixels set.
    const int n = channels(kind);
    std::vector<std::vector<uint32_t>> samples(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto& pixel = samples[static_cast<size_t>(y) * width + x];
            // Masking with top keeps every sample within the depth.
            for (int c = 0; c < n; ++c) pixel.push_back(noise(x, y, c) & top);
        }
    }
    // Palette kinds carry their transparency in opacities rather than in a key colour.
    const bool keyed = kind.transparency && !isPalette(kind);
    if (keyed) {
        // Pixel 1 copies pixel 0, so at least two pixels match the key and both are expected
        // transparent.
        if (width > 1) samples[1] = samples[0];
        // Only a low byte off: no match.
        if (width > 2 && bits == 16) samples[2] = samples[0], samples[2][0] ^= 1;
        // The key is pixel 0's samples: grey kinds fill only the gray field, and colour kinds fill
        // red, green and blue.
        const auto& k = samples[0];
        out.key = isGrey(kind) ? png_color_16{0, 0, 0, 0, static_cast<png_uint_16>(k[0])}
                               : png_color_16{0, static_cast<png_uint_16>(k[0]), static_cast<png_uint_16>(k[1]),
                                              static_cast<png_uint_16>(k[2]), 0};
    }
    for (int y = 0; y < height; ++y) {
        std::vector<png_byte>& row = out.rows.emplace_back();
        // Depths below 8 pack samples into a byte from the high bits down. For example, 2-bit
        // samples 1, 2, 3, 0 give 0b01101100 = 108.
        uint32_t packed = 0;
        int packedBits = 0;
        for (int x = 0; x < width; ++x) {
            const auto& pixel = samples[static_cast<size_t>(y) * width + x];
            for (const uint32_t sample : pixel) {
                if (bits == 16) {
                    row.push_back(static_cast<png_byte>(sample >> 8));
                    row.push_back(static_cast<png_byte>(sample));
                } else {
                    packed = packed << bits | sample;
                    packedBits += bits;
                    // Depths of 1, 2 and 4 divide 8, so packedBits reaches exactly 8 and never
                    // skips past it.
                    if (packedBits == 8) row.push_back(static_cast<png_byte>(packed)), packed = 0, packedBits = 0;
                }
            }
            uint32_t argb;
            if (isPalette(kind)) {
                const png_color& entry = out.palette[pixel[0]];
                // Indices past the opacities list are opaque; that covers the palette's last
                // entry, and every entry when no alphas were made.
                const uint32_t alpha = pixel[0] < out.opacities.size() ? out.opacities[pixel[0]] : 0xFF;
                argb = alpha << 24 | uint32_t{entry.red} << 16 | uint32_t{entry.green} << 8 | entry.blue;
            } else {
                const uint32_t r = level(pixel[0], bits);
                const uint32_t g = isGrey(kind) ? r : level(pixel[1], bits);
                const uint32_t b = isGrey(kind) ? r : level(pixel[2], bits);
                uint32_t alpha = hasAlpha(kind) ? level(pixel.back(), bits) : 0xFF;
                // A pixel counts as keyed only when all its samples equal pixel 0's at full depth.
                // The 16-bit pixel 2 differs only in its low byte, so its 8-bit level equals the
                // key's, yet it stays opaque.
                if (keyed && pixel == samples[0]) alpha = 0;
                argb = alpha << 24 | r << 16 | g << 8 | b;
            }
            out.pixels.push_back(argb);
        }
        // A partly filled last byte has its samples shifted to the high bits, with zeros below.
        // For example, three 2-bit samples fill 6 bits and are shifted left by 2.
        if (packedBits > 0) row.push_back(static_cast<png_byte>(packed << (8 - packedBits)));
    }
    return out;
}

}  // namespace

// Joins the fields in a fixed order. For example, keyed, interlaced 16-bit RGB with the Iccp chunk
// and long text is named rgb-16-key-interlaced-iccp-text.
std::string PngKind::name() const {
    std::string out;
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY: out = "grey"; break;
        case PNG_COLOR_TYPE_GRAY_ALPHA: out = "grey-alpha"; break;
        case PNG_COLOR_TYPE_RGB: out = "rgb"; break;
        case PNG_COLOR_TYPE_RGBA: out = "rgba"; break;
        // Any colour type not listed above is named palette.
        default: out = "palette"; break;
    }
    out += "-" + std::to_string(bitDepth);
    if (transparency) out += colorType == PNG_COLOR_TYPE_PALETTE ? "-alphas" : "-key";
    if (interlaced) out += "-interlaced";
    // Indexed by the enumerator's integer value, so this table's order must match
    // PngColourChunk's.
    const char* const chunks[] = {"", "-gamma1", "-srgb", "-iccp"};
    return out + chunks[static_cast<int>(chunk)] + (longText ? "-text" : "");
}

std::vector<PngKind> pngKinds() {
    // The third field is transparency: palette kinds get an alphas list and the others a key
    // colour.
    const PngKind plain[] = {
        {PNG_COLOR_TYPE_GRAY, 1},        {PNG_COLOR_TYPE_GRAY, 2},        {PNG_COLOR_TYPE_GRAY, 4},
        {PNG_COLOR_TYPE_GRAY, 8},        {PNG_COLOR_TYPE_GRAY, 16},       {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGB, 8},         {PNG_COLOR_TYPE_RGB, 16},
        {PNG_COLOR_TYPE_RGBA, 8},        {PNG_COLOR_TYPE_RGBA, 16},       {PNG_COLOR_TYPE_PALETTE, 1},
        {PNG_COLOR_TYPE_PALETTE, 2},     {PNG_COLOR_TYPE_PALETTE, 4},     {PNG_COLOR_TYPE_PALETTE, 8},
        {PNG_COLOR_TYPE_PALETTE, 1, true}, {PNG_COLOR_TYPE_PALETTE, 2, true}, {PNG_COLOR_TYPE_PALETTE, 4, true},
        {PNG_COLOR_TYPE_PALETTE, 8, true}, {PNG_COLOR_TYPE_GRAY, 2, true},    {PNG_COLOR_TYPE_GRAY, 8, true},
        {PNG_COLOR_TYPE_RGB, 8, true},     {PNG_COLOR_TYPE_RGB, 16, true},
    };
    std::vector<PngKind> kinds;
    // The plain kinds appear twice, all non-interlaced first and then all interlaced, 23 * 2 = 46
    // kinds.
    for (const bool interlaced : {false, true}) {
        for (PngKind kind : plain) {
            kind.interlaced = interlaced;
            kinds.push_back(kind);
        }
    }
    // What a colour-managing reader would change: kept as stored all the same.
    const PngKind managed[] = {
        {PNG_COLOR_TYPE_RGB, 8, false, false, PngColourChunk::Gamma1},
        {PNG_COLOR_TYPE_RGBA, 16, false, true, PngColourChunk::Gamma1},
        {PNG_COLOR_TYPE_GRAY, 4, false, true, PngColourChunk::Gamma1},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, PngColourChunk::Gamma1},
        {PNG_COLOR_TYPE_PALETTE, 8, true, false, PngColourChunk::Gamma1},
        {PNG_COLOR_TYPE_RGB, 8, false, false, PngColourChunk::Srgb},
        {PNG_COLOR_TYPE_PALETTE, 4, false, true, PngColourChunk::Srgb},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, true, PngColourChunk::Srgb},
        {PNG_COLOR_TYPE_RGB, 8, false, false, PngColourChunk::Iccp},
        {PNG_COLOR_TYPE_RGBA, 8, false, true, PngColourChunk::Iccp},
        {PNG_COLOR_TYPE_GRAY, 8, false, true, PngColourChunk::Iccp},
        // Chunks a reader of the pixels passes over, long but legal.
        {PNG_COLOR_TYPE_RGBA, 8, false, false, PngColourChunk::Iccp, true},
        {PNG_COLOR_TYPE_PALETTE, 8, true, true, PngColourChunk::None, true},
        {PNG_COLOR_TYPE_GRAY, 16, true, false, PngColourChunk::Gamma1, true},
    };
    // The managed kinds are appended after these, making 46 + 14 = 60 kinds in all.
    kinds.insert(kinds.end(), std::begin(managed), std::end(managed));
    return kinds;
}

std::vector<uint32_t> writePng(const std::string& path, const PngKind& kind, int width, int height) {
    Encoded encoded = encode(kind, width, height);
    std::vector<png_bytep> rows;
    // rows points into encoded's vectors, which must outlive png_write_image.
    for (auto& row : encoded.rows) rows.push_back(row.data());
    // Built for every kind but used only for Iccp; like the text below, it must stay alive until
    // png_write_info.
    const std::vector<png_byte> profile = iccProfile(isGrey(kind));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // volatile so that its value is defined after a longjmp back to the setjmp; it stays false
    // when libpng reports an error.
    volatile bool written = false;
    // libpng's errors jump back here with a nonzero result and skip the rest of the write, but the
    // cleanup below runs either way.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, kind.bitDepth, kind.colorType,
                     kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        if (isPalette(kind)) {
            // The palette has 2^bits entries, as encode built it.
            png_set_PLTE(png, info, encoded.palette.data(), static_cast<int>(encoded.palette.size()));
            if (kind.transparency) {
                // The alphas list is one short of the palette, so the last entry stays opaque.
                png_set_tRNS(png, info, encoded.opacities.data(), static_cast<int>(encoded.opacities.size()), nullptr);
            }
        } else if (kind.transparency) {
            // One key colour and no alphas list.
            png_set_tRNS(png, info, nullptr, 1, &encoded.key);
        }
        switch (kind.chunk) {
            case PngColourChunk::None: break;
            // PNG_FP_1 is 1.0 in libpng's fixed point, so this writes a gamma of 1.0.
            case PngColourChunk::Gamma1: png_set_gAMA_fixed(png, info, PNG_FP_1); break;
            case PngColourChunk::Srgb: png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL); break;
            case PngColourChunk::Iccp:
                png_set_iCCP(png, info, "minimal", PNG_COMPRESSION_TYPE_BASE, profile.data(),
                             static_cast<png_uint_32>(profile.size()));
                // libpng drops a profile it finds wrong: the file would test nothing.
                if (png_get_valid(png, info, PNG_INFO_iCCP) == 0) png_error(png, "the ICC profile was refused");
                break;
        }
        // 100 KiB of text, built for every kind but set only when longText asks for it.
        std::string words(100 * 1024, 'w');
        png_text text{};
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<png_charp>("Comment");
        text.text = words.data();
        text.text_length = words.size();
        if (kind.longText) png_set_text(png, info, &text, 1);
        // Info chunks go first, then every row (libpng does the Adam7 passes when interlacing was
        // set), then the end chunk.
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        written = true;
    }
    // libpng's structures are freed and the file closed on success and failure alike, and only
    // then does a failure throw.
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    if (!written) throw std::runtime_error("cannot write " + path);
    // The expected colours for every pixel, row by row, to compare with a decoder's output.
    return encoded.pixels;
}

}  // namespace backendtest
