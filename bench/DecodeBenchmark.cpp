// DecodeBenchmark.cpp — bench_decode: how long lime.ndll takes to decode
// pictures, as a first draw or the decoding thread would, one picture at a
// time on one thread. No window: the pixels are not readied for a drawing
// path, only decoded.
//
//   bench_decode [--rounds N] [--library path/to/lime.ndll] [picture ...]
//
// The library defaults to lime.ndll beside this benchmark, the pictures to
// the game's own in img/ beside it. Each round loads every picture from its
// header, decodes it and lets it go, the pictures in turn; the table gives
// each picture's median and fastest decode over the rounds. Two builds of
// lime.ndll are compared by running the benchmark on each, in turn.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Lime {
    void* (*load)(const char* path) = nullptr;
    void (*release)(void* picture) = nullptr;
    const uint32_t* (*decode)(void* picture, int* width, int* height) = nullptr;
};

Lime bind(const std::string& path) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "bench_decode: %s\n", dlerror());
        std::exit(1);
    }
    Lime lime;
    lime.load = reinterpret_cast<decltype(lime.load)>(dlsym(library, "lime_bitmap_load"));
    lime.release = reinterpret_cast<decltype(lime.release)>(dlsym(library, "lime_bitmap_release"));
    lime.decode = reinterpret_cast<decltype(lime.decode)>(dlsym(library, "lime_test_decode"));
    if (lime.load == nullptr || lime.release == nullptr || lime.decode == nullptr) {
        std::fprintf(stderr, "bench_decode: %s lacks the picture entries\n", path.c_str());
        std::exit(1);
    }
    return lime;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
    int rounds = 30;
    std::string library = (here / "lime.ndll").string();
    std::vector<std::string> pictures;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--library") == 0 && i + 1 < argc) {
            library = argv[++i];
        } else {
            pictures.emplace_back(argv[i]);
        }
    }
    if (pictures.empty()) {
        for (const auto& entry : std::filesystem::directory_iterator(here / "img")) pictures.push_back(entry.path());
        std::sort(pictures.begin(), pictures.end());
    }
    const Lime lime = bind(library);
    std::vector<std::vector<double>> times(pictures.size());
    std::vector<std::pair<int, int>> sizes(pictures.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t p = 0; p < pictures.size(); ++p) {
            void* picture = lime.load(pictures[p].c_str());
            if (picture == nullptr) continue;
            int width = 0, height = 0;
            const auto start = Clock::now();
            const bool decoded = lime.decode(picture, &width, &height) != nullptr;
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            lime.release(picture);
            if (!decoded) continue;
            times[p].push_back(ms);
            sizes[p] = {width, height};
        }
    }
    std::printf("%s, %d rounds\n%-32s %11s %10s %10s\n", library.c_str(), rounds, "picture", "size", "median ms",
                "fastest");
    double medians = 0;
    for (size_t p = 0; p < pictures.size(); ++p) {
        const std::string name = std::filesystem::path(pictures[p]).filename().string();
        std::vector<double>& t = times[p];
        if (t.empty()) {
            std::printf("%-32s %11s\n", name.c_str(), "not decoded");
            continue;
        }
        std::sort(t.begin(), t.end());
        const std::string size = std::to_string(sizes[p].first) + "x" + std::to_string(sizes[p].second);
        std::printf("%-32s %11s %10.2f %10.2f\n", name.c_str(), size.c_str(), t[t.size() / 2], t.front());
        medians += t[t.size() / 2];
    }
    std::printf("%-32s %11s %10.2f\n", "all, medians added", "", medians);
    return 0;
}
