// DrawnFrame.h — opens a window through the platform's Lib.create on the
// built lime.ndll (under the tests' own X server), lets a test fill the
// stage, draws a few frames and hands back the last one's pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {
class Stage;
}

namespace backendtest {

struct DrawnFrame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top down
    std::string renderer;          // the SDL renderer that drew it

    uint32_t rgb(int x, int y) const;
    // Every channel within `tolerance` of the colour's.
    bool near(int x, int y, uint32_t color, int tolerance = 1) const;
    std::string describe(int x, int y) const;
};

// `flags` are Lib's window flags. The stage is `color`; `build` runs in the
// start-up callback; `frames` frames are drawn, the last one returned.
DrawnFrame drawFrames(int flags, int width, int height, int color,
                      const std::function<void(platform::Stage&)>& build, int frames = 2);

}  // namespace backendtest
