// main.cpp — quolm-assetgen <out-folder>: the build runs this to make the
// game's pictures, sounds and manifest.
#include <cstdio>
#include <exception>

#include "tools/assetgen/Generator.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argc > 0 ? argv[0] : "quolm-assetgen");
        return 2;
    }
    try {
        quolm::assetgen::generateAssets(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quolm-assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
