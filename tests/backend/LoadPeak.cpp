// LoadPeak.cpp — loads one file through lime.ndll in a process of its own and
// says how much address space the load took at its peak. A process of its
// own because a process's peak never comes down again.
//   lime_load_peak picture|decoded|sound|bytes <file>
// ("decoded": a picture loaded and then decoded as its first drawing would.)
// prints "loaded <MiB>" or "refused <MiB>".
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

#include "platform/native/Native.h"
#include "tests/backend/LimeLibrary.h"

namespace {

// A field of /proc/self/status in KiB ("VmSize", "VmPeak").
long statusKib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || !backendtest::loadLime()) return 2;
    const std::string kind = argv[1];
    const auto& api = platform::native::api();
    const long before = statusKib("VmSize");
    bool loaded = false;
    if (kind == "picture") {
        void* picture = api.lime_bitmap_load(argv[2]);
        loaded = picture != nullptr;
        api.lime_bitmap_release(picture);
    } else if (kind == "decoded") {
        void* picture = api.lime_bitmap_load(argv[2]);
        int width = 0, height = 0;
        loaded = picture != nullptr && backendtest::testEntries().decode(picture, &width, &height) != nullptr;
        api.lime_bitmap_release(picture);
    } else if (kind == "sound") {
        void* sound = api.lime_sound_load(argv[2], 0);
        loaded = sound != nullptr;
        api.lime_sound_release(sound);
    } else if (kind == "bytes") {
        unsigned char* data = nullptr;
        int length = 0;
        loaded = api.lime_file_read(argv[2], std::numeric_limits<int>::max(), &data, &length) == LIME_FILE_READ;
        if (loaded) api.lime_free(data);
    } else {
        return 2;
    }
    const long peak = statusKib("VmPeak");
    std::printf("%s %ld\n", loaded ? "loaded" : "refused", (peak - before) / 1024);
    return 0;
}
