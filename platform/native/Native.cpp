#include "platform/native/Native.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace platform::native {

namespace {

NativeApi table;

void* dlLookup(void* library, const char* name) { return dlsym(library, name); }

// The folder of the running program, "" when the system does not say.
std::string programFolder() {
    std::error_code failed;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", failed).string();
    const auto slash = program.rfind('/');
    if (failed || slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : program.substr(0, slash);
}

struct Candidate {
    std::string name;
    // Opened as this path; otherwise the system's library search finds it.
    bool path = false;
};

// The names to try, in order. Only the program's own folder and the
// system's library search: code never comes from the working directory,
// which is wherever the player happened to start the game from (it still
// decides where the manifest and the assets are read). The search keeps
// the system's own rules: an empty entry or "." in LD_LIBRARY_PATH does
// mean the working directory, but that is the user's own setting, and the
// program's other libraries were already looked for there before it started.
std::vector<Candidate> candidatesFor(const std::string& name, const std::string& folder) {
    const char* extensions[] = {".dso", ".ndll", ""};
    std::vector<Candidate> candidates;
    if (name.starts_with('/')) {
        for (const char* extension : extensions) candidates.push_back({name + extension, true});
        return candidates;
    }
    if (!folder.empty()) {
        const std::string base = (folder == "/" ? folder : folder + "/") + name;
        for (const char* extension : extensions) candidates.push_back({base + extension, true});
    }
    // dlopen takes a name holding a slash as a path from the working
    // directory: such a name goes to the program's folder only.
    if (name.find('/') == std::string::npos) {
        for (const char* extension : extensions) candidates.push_back({name + extension, false});
    }
    return candidates;
}

// True when the candidate failed for want of a file rather than because the
// file it found would not load. The library search names a file it found
// by where it found it, and a name it found nowhere by the name alone.
bool missing(const Candidate& candidate, const std::string& failure) {
    if (candidate.path) return ::access(candidate.name.c_str(), F_OK) != 0;
    return failure.starts_with(candidate.name + ":");
}

// Where a name was looked for, for the line that says it was found nowhere.
std::string whereLooked(const std::string& name, const std::string& folder) {
    if (name.starts_with('/')) return "";
    std::string where = folder.empty() ? "" : " beside the program in " + folder;
    if (name.find('/') == std::string::npos) where += (where.empty() ? " in" : " nor in") + std::string(" the system's library search");
    return where;
}

}  // namespace

const NativeApi& api() { return table; }

void bindByName(SymbolLookup lookup, void* context) {
#define LIME_BIND(ret, name, args) table.name = reinterpret_cast<name##_fn>(lookup(context, #name));
    LIME_NATIVE_ENTRIES(LIME_BIND)
#undef LIME_BIND
}

bool load(const std::string& name) {
    const bool debug = std::getenv("PLATFORM_LOAD_DEBUG") != nullptr;
    const std::string folder = programFolder();
    const std::vector<Candidate> candidates = candidatesFor(name, folder);
    // Why nothing loaded: the first file that was there but would not
    // load, or else that there was none.
    std::string reason;
    for (const Candidate& candidate : candidates) {
        if (debug) std::printf("Try %s\n", candidate.name.c_str());
        void* library = dlopen(candidate.name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* error = dlerror();
            const std::string failure = error != nullptr ? error : "unknown failure";
            if (debug) std::printf(" - failed: %s\n", failure.c_str());
            if (reason.empty() && !missing(candidate, failure)) reason = failure;
            continue;
        }
        // The first library that opens is the back end, usable or not.
        if (dlsym(library, "lime_version") == nullptr) {
            reason = candidate.name + " has no lime_version: it is not the lime library";
            if (debug) std::printf(" - failed: %s\n", reason.c_str());
            dlclose(library);
            break;
        }
        if (debug) std::printf("Loaded : %s\n", candidate.name.c_str());
        bindByName(dlLookup, library);
        return true;
    }
    if (debug) std::printf("Could not load %s\n", name.c_str());
    if (reason.empty()) reason = "no " + name + ".dso, " + name + ".ndll or " + name + whereLooked(name, folder);
    std::fprintf(stderr, "Could not load %s: %s\n", name.c_str(), reason.c_str());
    return false;
}

void unbind() { table = NativeApi(); }

void releaseGraphics(void* handle) {
    if (handle != nullptr && table.lime_gfx_release != nullptr) table.lime_gfx_release(handle);
}
void releaseBitmap(void* handle) {
    if (handle != nullptr && table.lime_bitmap_release != nullptr) table.lime_bitmap_release(handle);
}
void releaseText(void* handle) {
    if (handle != nullptr && table.lime_text_release != nullptr) table.lime_text_release(handle);
}
void releaseSound(void* handle) {
    if (handle != nullptr && table.lime_sound_release != nullptr) table.lime_sound_release(handle);
}
void releaseChannel(void* handle) {
    if (handle != nullptr && table.lime_channel_release != nullptr) {
        table.lime_channel_release(handle);
    }
}

}  // namespace platform::native
