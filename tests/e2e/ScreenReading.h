// ScreenReading.h — what the end-to-end test reads off the screen: whether
// one of the game's pictures is shown, how much of the screen is in a
// colour or shows a background picture, and where a translucent text begins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2etest {

// A picture file of the game, as 0xAARRGGBB pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    static Picture load(const std::string& path);
};

// What the screen shows of the game's window, as 0xRRGGBB pixels.
struct Screen {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    static Screen grab(const std::string& title);
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void save(const std::string& path) const;
};

struct Area {
    int left, top, right, bottom;  // right and bottom excluded
};

// Of the pixels that the overlay picture covers opaquely (outside `skip`),
// the share that the screen shows in the picture's colour.
double overlayShown(const Screen& screen, const Picture& overlay, Area skip = {0, 0, 0, 0});

// The share of the area's pixels within `tolerance` of the colour.
double colourShare(const Screen& screen, uint32_t colour, Area area, int tolerance = 24);

// The share of the screen's pixels that show the background picture as it is.
double backgroundShare(const Screen& screen, const Picture& background);

// The leftmost column of `area` in which at least three pixels show
// `colour` at `alpha` over the background picture: where a translucent text
// of that colour begins. The area's right edge when there is none.
int translucentTextLeft(const Screen& screen, const Picture& background, uint32_t colour,
                        double alpha, Area area);

}  // namespace e2etest
