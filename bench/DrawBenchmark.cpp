// DrawBenchmark.cpp — bench_draw: what one frame of the game's kind costs.
//
// (a) our side alone: the platform's display-list walk and lime.ndll's
//     transforms, vertex generation and batching, at 25, 250 and 2500
//     objects; then the same with SDL's queueing of what it is handed,
//     still without drawing;
// (b) the whole frame, presented, on the renderer SDL picks for HARDWARE
//     (OpenGL) and on SDL's software renderer;
// (c) the same frame drawn by Cairo into an image surface, the CPU peer.
//
// The back end is linked in (not loaded) so drawing can be switched off;
// the platform binds its table to it exactly as it would to lime.ndll.
// Needs an X display at least 1920 x 1080, for instance:
//   xvfb-run -s "-screen 0 1920x1080x24" ./bench_draw
// BENCH_SAVE set in the environment writes each frame as a PNG to look at.
#include <SDL.h>
#include <cairo.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/Backend.h"
#include "backend/LimeTesting.h"
#include "bench/BenchScene.h"
#include "bench/CairoPeer.h"
#include "platform/display/Stage.h"
#include "platform/events/Listener.h"
#include "platform/native/Native.h"
#include "platform/render/RenderContext.h"
#include "platform/system/Lib.h"
#include "platform/system/Runtime.h"

// The entries of the linked-in back end.
#define LIME_DECLARE_FUNCTION(ret, name, args) extern "C" ret name args;
LIME_NATIVE_ENTRIES(LIME_DECLARE_FUNCTION)
#undef LIME_DECLARE_FUNCTION

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

void* linkedEntry(void*, const char* name) {
#define LIME_MATCH(ret, entry, args) \
    if (std::string_view(name) == #entry) return reinterpret_cast<void*>(&entry);
    LIME_NATIVE_ENTRIES(LIME_MATCH)
#undef LIME_MATCH
    return nullptr;
}

// Milliseconds per call of `frame`, over at least `seconds` after a warm-up;
// `settle` runs before the clock stops (to wait for the GPU's queue).
double millisecondsPerFrame(const std::function<void()>& frame, double seconds,
                            const std::function<void()>& settle = [] {}) {
    for (int i = 0; i < 5; ++i) frame();
    settle();
    int frames = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    while (elapsed < seconds * 1000 || frames < 10) {
        frame();
        ++frames;
        if (frames % 10 == 0) {
            settle();
            elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
    }
    return elapsed / frames;
}

// Milliseconds per call of `frame` alone, `between` running off the clock
// after each call.
double millisecondsTimed(const std::function<void()>& frame, double seconds, const std::function<void()>& between) {
    for (int i = 0; i < 5; ++i) {
        frame();
        between();
    }
    int frames = 0;
    double total = 0;
    while (total < seconds * 1000 || frames < 10) {
        const auto start = Clock::now();
        frame();
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ++frames;
        between();
    }
    return total / frames;
}

// Reading one pixel back waits for everything drawn before it.
void waitForRenderer() {
    uint32_t pixel = 0;
    const SDL_Rect one = {0, 0, 1, 1};
    SDL_RenderReadPixels(lime::renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

struct Size {
    int width, height;
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The real loop at 60 frames a second for three seconds, drawing the frame:
// how evenly the frames come and how much of a core the process uses.
void measurePacing(const std::string& background, int flags) {
    std::vector<double> times;
    double cpu = 0;
    std::string renderer;
    Runtime::reset();
    Lib::create(
        [&] {
            Stage& stage = *Runtime::stage();
            bench::buildScene(stage, 25, background);
            renderer = lime::rendererName();
            stage.addEventListener(Event::ENTER_FRAME, Listener([&](Event&) {
                                       times.push_back(Runtime::now());
                                       if (times.size() == 10) cpu = cpuSeconds();
                                       if (times.size() == 190) {
                                           cpu = cpuSeconds() - cpu;
                                           Lib::close();
                                       }
                                   }));
        },
        810, 520, 60.0, 0x000000, flags | Lib::BORDERLESS, "Quolm bench");
    std::vector<double> intervals;
    for (size_t i = 10; i < times.size(); ++i) intervals.push_back(times[i] - times[i - 1]);
    const double wall = (times.back() - times[9]) / 1000;
    std::sort(intervals.begin(), intervals.end());
    std::printf("frame pacing at 60 fps, 810 x 520, %-9s: intervals p10 %.2f, median %.2f, p90 %.2f, max %.2f ms;"
                " %.1f frames/s; CPU %.0f%% of one core\n",
                renderer.c_str(), intervals[intervals.size() / 10], intervals[intervals.size() / 2],
                intervals[intervals.size() * 9 / 10], intervals.back(), intervals.size() / wall, 100 * cpu / wall);
}

// Writes the frame as drawn, to compare with Cairo's (BENCH_SAVE set).
void saveFrame(const Stage& stage, const std::string& renderer, const Size& size) {
    lime_test_capture(1);
    RenderContext::renderStage(stage);
    lime_test_capture(0);
    int width = 0, height = 0;
    const uint32_t* pixels = lime_test_frame(&width, &height);
    if (pixels == nullptr) return;
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels)), CAIRO_FORMAT_RGB24, width, height, width * 4);
    const std::string path = "bench-" + renderer + "-" + std::to_string(size.width) + ".png";
    cairo_surface_write_to_png(image, path.c_str());
    cairo_surface_destroy(image);
}

}  // namespace

int main() {
    if (std::getenv("DISPLAY") == nullptr) {
        std::printf("bench_draw needs an X display, e.g.: xvfb-run -s \"-screen 0 1920x1080x24\" ./bench_draw\n");
        return 1;
    }
    native::bindByName(&linkedEntry, nullptr);
    const std::vector<Size> sizes = {{810, 520}, {1920, 1080}};
    const std::vector<int> counts = {25, 250, 2500};

    std::printf("bench_draw: one frame of the game's kind (background picture, arcs from a speck to twice\n"
                "the stage's width, two discs, the score text); milliseconds per frame\n\n");
    for (const int flags : {Lib::HARDWARE, 0}) measurePacing(bench::writeBackground(810, 530), flags);
    std::printf("\n");
    for (const Size& size : sizes) {
        const std::string background = bench::writeBackground(size.width, size.height + 10);
        std::printf("== %d x %d\n", size.width, size.height);
        for (const int flags : {Lib::HARDWARE, 0}) {
            Runtime::reset();
            Lib::create(
                [&] {
                    Stage& stage = *Runtime::stage();
                    const std::string renderer = lime::rendererName();
                    if (flags == Lib::HARDWARE) {
                        for (const int count : counts) {
                            bench::buildScene(stage, count, background);
                            lime::setFrameOutput(lime::FrameOutput::Nothing);
                            const double ours = millisecondsPerFrame([&] { RenderContext::renderStage(stage); }, 0.5);
                            // SDL queues what it is given; it draws only when flushed, off the clock.
                            lime::setFrameOutput(lime::FrameOutput::QueueOnly);
                            const double queued = millisecondsTimed([&] { RenderContext::renderStage(stage); }, 0.5,
                                                                    [] { SDL_RenderFlush(lime::renderer()); });
                            // Let the renderer finish before the next measure.
                            waitForRenderer();
                            std::printf("(a) our side, %4d objects: %8.4f ms (%.2f us per object);"
                                        " with SDL's queueing: %8.4f ms\n",
                                        count, ours, ours * 1000 / count, queued);
                        }
                        lime::setFrameOutput(lime::FrameOutput::Show);
                    }
                    Stage empty(size.width, size.height);
                    const double show = millisecondsPerFrame([&] { RenderContext::renderStage(empty); }, 0.5,
                                                             waitForRenderer);
                    std::printf("    clearing and showing an empty frame on %-9s:    %8.3f ms\n", renderer.c_str(), show);
                    bench::buildScene(stage, 25, background);
                    const double ms = millisecondsPerFrame([&] { RenderContext::renderStage(stage); }, 1.0,
                                                           waitForRenderer);
                    std::printf("(b) whole frame on SDL's %-9s renderer,   25 objects: %8.3f ms\n",
                                renderer.c_str(), ms);
                    if (std::getenv("BENCH_SAVE") != nullptr) saveFrame(stage, renderer, size);
                    Lib::close();
                },
                size.width, size.height, 60.0, 0x000000, flags | Lib::BORDERLESS, "Quolm bench");
        }
        Stage stage(size.width, size.height);
        stage.setColor(0x000000);
        bench::buildScene(stage, 25, background);
        bench::CairoPeer cairo(size.width, size.height + 10, background);
        const double ms = millisecondsPerFrame([&] { cairo.draw(stage); }, 1.0);
        std::printf("(c) whole frame in Cairo's image surface,        25 objects: %8.3f ms\n\n", ms);
        if (std::getenv("BENCH_SAVE") != nullptr) {
            cairo.save("bench-cairo-" + std::to_string(size.width) + ".png");
        }
    }
    return 0;
}
