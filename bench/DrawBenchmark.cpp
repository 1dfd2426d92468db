// DrawBenchmark.cpp — bench_draw: what one frame of the game's kind costs.
//
// (a) our side alone: the platform's display-list walk and lime.ndll's
//     transforms, vertex generation and batching for OpenGL, at 25, 250 and
//     2500 objects; then the same with SDL's queueing of what it is handed,
//     still without drawing;
// (b) the whole frame, drawn and shown, on each of lime.ndll's paths: the
//     CPU path (Cairo into the window's pixels) and OpenGL (on this kind of
//     machine, Mesa's llvmpipe);
// (c) the same frame drawn by Cairo into an image surface, bare: no window,
//     nothing shown. The CPU path's figure is set against this one; the two
//     are measured in turn, in short rounds, and each given as its median
//     round, so that other work on the machine weighs on both alike.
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
#include "backend/opengl/OpenGL.h"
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

// Milliseconds per frame of each function, measured in short rounds of
// each in turn so that load on the shared machine falls on all alike: the
// median round of each. `settle` runs before each round's clock stops.
std::vector<double> medianRounds(const std::vector<std::function<void()>>& frames, const std::function<void()>& settle,
                                 int rounds = 31, double roundMs = 50) {
    std::vector<std::vector<double>> perRound(frames.size());
    for (const auto& frame : frames) {
        for (int i = 0; i < 3; ++i) frame();
        settle();
    }
    for (int r = 0; r < rounds; ++r) {
        for (size_t f = 0; f < frames.size(); ++f) {
            int count = 0;
            const auto start = Clock::now();
            double elapsed = 0;
            while (elapsed < roundMs || count < 3) {
                frames[f]();
                ++count;
                if (count % 3 == 0) {
                    settle();
                    elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                }
            }
            perRound[f].push_back(elapsed / count);
        }
    }
    std::vector<double> medians;
    for (auto& values : perRound) {
        std::sort(values.begin(), values.end());
        medians.push_back(values[values.size() / 2]);
    }
    return medians;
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

// Reading one pixel back waits for everything OpenGL was given (the CPU
// path is done when its frame is shown).
void waitForRenderer() {
    if (lime::renderer() == nullptr) return;
    uint32_t pixel = 0;
    const SDL_Rect one = {0, 0, 1, 1};
    SDL_RenderReadPixels(lime::renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

// The paths, as LIME_RENDERER names them.
const std::vector<std::string> kPaths = {"cpu", "opengl"};

std::string pathLabel(const std::string& path) {
    return path == "cpu" ? "CPU path" : "OpenGL (llvmpipe here)";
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
void measurePacing(const std::string& background, const std::string& path) {
    setenv("LIME_RENDERER", path.c_str(), 1);
    std::vector<double> times;
    double cpu = 0;
    std::string renderer;
    Runtime::reset();
    Lib::create(
        [&] {
            Stage& stage = *Runtime::stage();
            bench::buildScene(stage, 25, background);
            renderer = path;
            stage.addEventListener(Event::ENTER_FRAME, Listener([&](Event&) {
                                       times.push_back(Runtime::now());
                                       if (times.size() == 10) cpu = cpuSeconds();
                                       if (times.size() == 190) {
                                           cpu = cpuSeconds() - cpu;
                                           Lib::close();
                                       }
                                   }));
        },
        810, 520, 60.0, 0x000000, Lib::HARDWARE | Lib::BORDERLESS, "Quolm bench");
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
    for (const std::string& path : kPaths) measurePacing(bench::writeBackground(810, 530), path);
    std::printf("\n");
    // Whole frames, 25 objects: [size][path], then Cairo's bare drawing.
    std::vector<std::vector<double>> whole(sizes.size(), std::vector<double>(kPaths.size()));
    std::vector<std::vector<double>> bare(sizes.size(), std::vector<double>(kPaths.size()));
    for (size_t z = 0; z < sizes.size(); ++z) {
        const Size& size = sizes[z];
        const std::string background = bench::writeBackground(size.width, size.height + 10);
        std::printf("== %d x %d\n", size.width, size.height);
        // Cairo's bare drawing of the same scene: no window, nothing shown.
        Stage cairoStage(size.width, size.height);
        cairoStage.setColor(0x000000);
        bench::buildScene(cairoStage, 25, background);
        bench::CairoPeer cairo(size.width, size.height + 10, background);
        for (size_t p = 0; p < kPaths.size(); ++p) {
            const std::string& path = kPaths[p];
            setenv("LIME_RENDERER", path.c_str(), 1);
            Runtime::reset();
            Lib::create(
                [&] {
                    Stage& stage = *Runtime::stage();
                    if (path == "opengl") {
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
                    std::printf("    clearing and showing an empty frame, %-24s: %8.3f ms\n",
                                pathLabel(path).c_str(), show);
                    bench::buildScene(stage, 25, background);
                    // Cairo's bare drawing in turn with the path's frames.
                    const std::vector<double> ms = medianRounds(
                        {[&] { RenderContext::renderStage(stage); }, [&] { cairo.draw(cairoStage); }}, waitForRenderer);
                    whole[z][p] = ms[0];
                    bare[z][p] = ms[1];
                    std::printf("(b) whole frame, 25 objects, %-24s:             %8.3f ms\n",
                                pathLabel(path).c_str(), whole[z][p]);
                    std::printf("(c) the same in Cairo's bare drawing, in turn with it:                  %8.3f ms\n",
                                bare[z][p]);
                    if (std::getenv("BENCH_SAVE") != nullptr) saveFrame(stage, path, size);
                    Lib::close();
                },
                size.width, size.height, 60.0, 0x000000, Lib::HARDWARE | Lib::BORDERLESS, "Quolm bench");
        }
        unsetenv("LIME_RENDERER");
        std::printf("\n");
        if (std::getenv("BENCH_SAVE") != nullptr) {
            cairo.save("bench-cairo-" + std::to_string(size.width) + ".png");
        }
    }

    std::printf("whole frame of 25 objects, ms         ");
    for (const Size& size : sizes) std::printf("  %4d x %-4d", size.width, size.height);
    std::printf("\n");
    for (size_t p = 0; p < kPaths.size(); ++p) {
        std::printf("%-24s (drawn and shown)", pathLabel(kPaths[p]).c_str());
        for (size_t z = 0; z < sizes.size(); ++z) std::printf("  %11.3f", whole[z][p]);
        std::printf("\n");
    }
    std::printf("Cairo's bare drawing (nothing shown) ");
    for (size_t z = 0; z < sizes.size(); ++z) std::printf("  %11.3f", bare[z][0]);
    std::printf("\nCPU path / Cairo's bare drawing      ");
    for (size_t z = 0; z < sizes.size(); ++z) std::printf("  %11.2f", whole[z][0] / bare[z][0]);
    std::printf("\n(Cairo measured in turn with each path; the CPU path's rounds give the ratio)\n");
    return 0;
}
