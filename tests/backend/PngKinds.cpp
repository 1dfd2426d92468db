// PngKinds.cpp — the PNG writer of the decoding tests.
#include "tests/backend/PngKinds.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <stdexcept>

namespace backendtest {

namespace {

bool hasAlpha(const PngKind& kind) { return (kind.colorType & PNG_COLOR_MASK_ALPHA) != 0; }
bool isGrey(const PngKind& kind) { return (kind.colorType & PNG_COLOR_MASK_COLOR) == 0; }

// The kind's rows, and for a palette its entries.
struct Encoded {
    std::vector<std::vector<png_byte>> rows;
    std::vector<png_color> palette;
    std::vector<png_byte> opacities;
};

Encoded encode(const PngKind& kind, int width, int height, const std::vector<uint32_t>& pixels) {
    Encoded out;
    std::vector<uint32_t> entries;
    for (int y = 0; y < height; ++y) {
        std::vector<png_byte>& row = out.rows.emplace_back();
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
                auto at = std::find(entries.begin(), entries.end(), p);
                if (at == entries.end()) at = entries.insert(entries.end(), p);
                row.push_back(static_cast<png_byte>(at - entries.begin()));
                continue;
            }
            std::vector<png_byte> samples;
            if (isGrey(kind)) {
                samples.push_back(static_cast<png_byte>(p >> 8));
            } else {
                samples = {static_cast<png_byte>(p >> 16), static_cast<png_byte>(p >> 8), static_cast<png_byte>(p)};
            }
            if (hasAlpha(kind)) samples.push_back(static_cast<png_byte>(p >> 24));
            for (const png_byte sample : samples) {
                row.push_back(sample);
                // Times 257: the same byte twice.
                if (kind.bitDepth == 16) row.push_back(sample);
            }
        }
    }
    for (const uint32_t entry : entries) {
        out.palette.push_back({static_cast<png_byte>(entry >> 16), static_cast<png_byte>(entry >> 8),
                               static_cast<png_byte>(entry)});
        out.opacities.push_back(static_cast<png_byte>(entry >> 24));
    }
    return out;
}

}  // namespace

std::vector<PngKind> pngKinds() {
    return {
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false},
        {"grey-alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
        {"rgb", PNG_COLOR_TYPE_RGB, 8, false},
        {"rgba", PNG_COLOR_TYPE_RGBA, 8, false},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false},
        {"rgb-16", PNG_COLOR_TYPE_RGB, 16, false},
        {"rgba-16", PNG_COLOR_TYPE_RGBA, 16, false},
        {"rgba-interlaced", PNG_COLOR_TYPE_RGBA, 8, true},
    };
}

void writePng(const std::string& path, const PngKind& kind, int width, int height,
              const std::vector<uint32_t>& pixels) {
    Encoded encoded = encode(kind, width, height, pixels);
    std::vector<png_bytep> rows;
    for (auto& row : encoded.rows) rows.push_back(row.data());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    volatile bool written = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, kind.bitDepth, kind.colorType,
                     kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        if (!encoded.palette.empty()) {
            png_set_PLTE(png, info, encoded.palette.data(), static_cast<int>(encoded.palette.size()));
            png_set_tRNS(png, info, encoded.opacities.data(), static_cast<int>(encoded.opacities.size()), nullptr);
        }
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    if (!written) throw std::runtime_error("cannot write " + path);
}

std::vector<uint32_t> pixelsKept(const PngKind& kind, const std::vector<uint32_t>& pixels) {
    std::vector<uint32_t> out;
    for (uint32_t p : pixels) {
        if (isGrey(kind)) {
            const uint32_t g = (p >> 8) & 0xFF;
            p = (p & 0xFF000000) | g << 16 | g << 8 | g;
        }
        if (kind.colorType != PNG_COLOR_TYPE_PALETTE && !hasAlpha(kind)) p |= 0xFF000000;
        out.push_back(p);
    }
    return out;
}

}  // namespace backendtest
