// DrawnFrame.cpp — one window, a few frames, the last one read back.
#include "tests/backend/DrawnFrame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/display/Stage.h"
#include "platform/events/Listener.h"
#include "platform/system/Lib.h"
#include "platform/system/Runtime.h"
#include "tests/backend/LimeLibrary.h"
#include "tests/backend/XServer.h"

namespace backendtest {

// Coordinates outside the frame give 0xFFFFFFFF, which is above every 24-bit colour, so callers
// can tell "off the frame" from a real pixel. Inside it, pixels are row-major and top down, so (2,
// 1) in a 4-wide frame is index 6, and the alpha byte is masked off.
uint32_t DrawnFrame::rgb(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
    return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
}

bool DrawnFrame::near(int x, int y, uint32_t color, int tolerance) const {
    const uint32_t actual = rgb(x, y);
    // The off-frame value fails every comparison, even against white with a wide tolerance.
    if (actual > 0xFFFFFF) return false;
    // Blue, green and red are compared one byte at a time. For example, 0x336699 against 0x34669A
    // with tolerance 1 passes, because no byte differs by more than 1.
    for (const int shift : {0, 8, 16}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((color >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) return false;
    }
    return true;
}

std::string DrawnFrame::describe(int x, int y) const {
    char text[64];
    // A renderer name too long for the 64-byte buffer is cut short by snprintf, not overrun.
    std::snprintf(text, sizeof text, "pixel (%d, %d) is %06X on %s", x, y, rgb(x, y), renderer.c_str());
    return text;
}

DrawnFrame drawFrames(int flags, int width, int height, int color,
                      const std::function<void(platform::Stage&)>& build, int frames) {
    using namespace platform;
    DrawnFrame out;
    // Without an X server the test is failed and an empty 0 x 0 frame comes back.
    if (!startXServer()) {
        ADD_FAILURE() << "no X server";
        return out;
    }
    if (!loadLime()) return out;
    // The runtime is reset before the window and again after it, so no stage or listener from
    // another test carries over. Capturing is switched on only for the window's life.
    Runtime::reset();
    testEntries().capture(1);
    int drawn = 0;
    Lib::create(
        [&] {
            Stage& stage = *Runtime::stage();
            build(stage);
            out.renderer = testEntries().rendererName();
            // A frame is drawn after its broadcast: close one broadcast later.
            stage.addEventListener(Event::ENTER_FRAME, Listener([&](Event&) {
                                       // With frames = 2, Lib::close runs on the third broadcast,
                                       // by which point the frames that followed the first two
                                       // broadcasts have been drawn.
                                       if (++drawn > frames) Lib::close();
                                   }));
        },
        width, height, 60.0, color, flags, "Backend test");
    // The frame is read only after Lib::create has returned and capturing has been switched off.
    testEntries().capture(0);
    const uint32_t* pixels = testEntries().frame(&out.width, &out.height);
    // The pixels are copied so that the frame outlives the runtime reset below.
    if (pixels != nullptr) out.pixels.assign(pixels, pixels + static_cast<size_t>(out.width) * out.height);
    EXPECT_NE(pixels, nullptr) << "no frame was drawn";
    Runtime::reset();
    return out;
}

}  // namespace backendtest
