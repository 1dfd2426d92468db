/*
 * Reads the game's picture files and grabs of its window as 32-bit pixels and measures how far
 * they agree. Picture::load decodes a file with SDL_image into 0xAARRGGBB pixels, so the alpha
 * byte can mark which overlay pixels are opaque. Screen::grab takes the window's 0xRRGGBB pixels
 * from the X server. Every comparison goes through near, which looks only at the red, green and
 * blue bytes, and each share returns 0 when no pixel was counted.
 */
#include "tests/e2e/ScreenReading.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>

#include "tests/backend/XServer.h"

namespace e2etest {

namespace {

int channel(uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

// Each of the three low bytes must lie within `tolerance`, and any alpha byte is ignored. For
// example, 0x0000F0 against 0x0000FF differs by 15 in blue, so it passes at tolerance 24 but fails
// at 12.
bool near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance) return false;
    }
    return true;
}

bool inside(const Area& area, int x, int y) {
    return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
}

// Decoders may round a JPEG's pixels a little differently.
constexpr int kPictureTolerance = 12;

}  // namespace

Picture Picture::load(const std::string& path) {
    Picture picture;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) return picture;
    // Converting to ARGB8888 gives every file, whether PNG or JPEG, the same 0xAARRGGBB layout
    // when each pixel is read as a native uint32_t.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (argb == nullptr) return picture;
    picture.width = argb->w;
    picture.height = argb->h;
    for (int y = 0; y < argb->h; ++y) {
        // The pitch may hold padding past w * 4 bytes, so each row starts at y * pitch and only w
        // pixels of it are copied.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                            static_cast<size_t>(y) * argb->pitch);
        picture.pixels.insert(picture.pixels.end(), row, row + argb->w);
    }
    SDL_FreeSurface(argb);
    return picture;
}

Screen Screen::grab(const std::string& title) {
    Screen screen;
    screen.pixels = backendtest::grabWindow(title, &screen.width, &screen.height);
    return screen;
}

void Screen::save(const std::string& path) const {
    if (width == 0) return;
    // The surface uses the buffer it is given rather than its own, so it needs a writable copy
    // that lives until SDL_FreeSurface. With RGB888, the top byte of each 0xRRGGBB pixel is
    // unused.
    std::vector<uint32_t> copy = pixels;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(copy.data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_RGB888);
    if (surface == nullptr) return;
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
}

double overlayShown(const Screen& screen, const Picture& overlay, Area skip) {
    long covered = 0, shown = 0;
    for (int y = 0; y < std::min(screen.height, overlay.height); ++y) {
        for (int x = 0; x < std::min(screen.width, overlay.width); ++x) {
            const uint32_t p = overlay.pixels[static_cast<size_t>(y) * overlay.width + x];
            // Translucent overlay pixels blend with what lies beneath, so only fully opaque ones
            // count; the `skip` area (the menu's score box, for instance) is left out.
            if ((p >> 24) != 0xFF || inside(skip, x, y)) continue;
            ++covered;
            shown += near(screen.at(x, y), p & 0xFFFFFF, kPictureTolerance);
        }
    }
    return covered == 0 ? 0.0 : static_cast<double>(shown) / covered;
}

double colourShare(const Screen& screen, uint32_t colour, Area area, int tolerance) {
    long all = 0, matching = 0;
    // The area is clipped to the screen, so an area lying wholly outside it counts nothing and
    // gives 0.
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, screen.height); ++y) {
        for (int x = std::max(area.left, 0); x < std::min(area.right, screen.width); ++x) {
            ++all;
            matching += near(screen.at(x, y), colour, tolerance);
        }
    }
    return all == 0 ? 0.0 : static_cast<double>(matching) / all;
}

double backgroundShare(const Screen& screen, const Picture& background) {
    long all = 0, matching = 0;
    for (int y = 0; y < std::min(screen.height, background.height); ++y) {
        for (int x = 0; x < std::min(screen.width, background.width); ++x) {
            ++all;
            matching += near(screen.at(x, y),
                             background.pixels[static_cast<size_t>(y) * background.width + x] & 0xFFFFFF,
                             kPictureTolerance);
        }
    }
    return all == 0 ? 0.0 : static_cast<double>(matching) / all;
}

// The columns are scanned from left to right. For each pixel, the colour the text would show over
// the background is worked out: a background channel of 100 and a colour channel of 255 at alpha
// 0.35 give 65 + 89.25, rounded to 89 + 65 = 154.
int translucentTextLeft(const Screen& screen, const Picture& background, uint32_t colour,
                        double alpha, Area area) {
    for (int x = std::max(area.left, 0); x < std::min(area.right, screen.width); ++x) {
        int count = 0;
        for (int y = std::max(area.top, 0); y < std::min(area.bottom, screen.height); ++y) {
            const uint32_t under = background.pixels[static_cast<size_t>(y) * background.width + x];
            uint32_t blend = 0;
            bool distinct = false;
            for (int shift : {0, 8, 16}) {
                const double b = channel(under, shift), c = channel(colour, shift);
                const int mixed = static_cast<int>(std::lround(b * (1 - alpha) + c * alpha));
                blend |= static_cast<uint32_t>(mixed) << shift;
                // Where the blend differs by at most 15 from the background in every channel, a
                // match could just be the background itself, so such pixels are not counted.
                distinct = distinct || std::abs(mixed - static_cast<int>(b)) > 15;
            }
            // A text pixel over the picture, told apart from the picture itself.
            if (distinct && near(screen.at(x, y), blend, 6)) ++count;
        }
        // Three matching pixels in one column are needed, so a single stray pixel near the blend
        // does not mark the text's start.
        if (count >= 3) return x;
    }
    return area.right;
}

}  // namespace e2etest
