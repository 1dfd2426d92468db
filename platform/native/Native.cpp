#include "platform/native/Native.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/native/LibraryFile.h"
#include "platform/native/LoaderCrashGuard.h"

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

std::string inFolder(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// The folders the system's library search goes through, in its order:
// LD_LIBRARY_PATH, the program's RPATH or RUNPATH, the system's own
// folders. Only the absolute ones: an empty entry or "." in LD_LIBRARY_PATH
// means the working directory, and code never comes from there. The
// search's cache (ld.so.cache) is left out: it only ever holds lib*.so
// names, never one of lime's.
std::vector<std::string> librarySearchFolders() {
    std::vector<std::string> folders;
    void* program = dlopen(nullptr, RTLD_NOW);
    if (program == nullptr) return folders;
    Dl_serinfo size{};
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0) {
        std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
        auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
        info->dls_size = size.dls_size;
        info->dls_cnt = size.dls_cnt;
        if (dlinfo(program, RTLD_DI_SERINFOSIZE, info) == 0 && dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
            const Dl_serpath* paths = info->dls_serpath;
            for (unsigned i = 0; i < info->dls_cnt; ++i) {
                if (paths[i].dls_name != nullptr && paths[i].dls_name[0] == '/') {
                    folders.emplace_back(paths[i].dls_name);
                }
            }
        }
    }
    dlclose(program);
    return folders;
}

// The paths to try, in order: each name beside the program, then each
// name through the folders of the system's library search. Never the
// working directory, which is wherever the player happened to start the
// game from (it still decides where the manifest and the assets are read).
std::vector<std::string> candidatesFor(const std::string& name, const std::string& folder) {
    const char* extensions[] = {".dso", ".ndll", ""};
    std::vector<std::string> candidates;
    if (name.starts_with('/')) {
        for (const char* extension : extensions) candidates.push_back(name + extension);
        return candidates;
    }
    if (!folder.empty()) {
        for (const char* extension : extensions) candidates.push_back(inFolder(folder, name + extension));
    }
    // A name holding a slash would be a path from the working directory:
    // such a name goes to the program's folder only.
    if (name.find('/') == std::string::npos) {
        const std::vector<std::string> folders = librarySearchFolders();
        for (const char* extension : extensions) {
            for (const std::string& searched : folders) {
                const std::string path = inFolder(searched, name + extension);
                // The program's RUNPATH is its own folder again.
                if (std::find(candidates.begin(), candidates.end(), path) == candidates.end()) {
                    candidates.push_back(path);
                }
            }
        }
    }
    return candidates;
}

// Where a name was looked for, for the line that says it was found nowhere.
std::string whereLooked(const std::string& name, const std::string& folder) {
    if (name.starts_with('/')) return "";
    std::string where = folder.empty() ? "" : " beside the program in " + folder;
    if (name.find('/') == std::string::npos) where += (where.empty() ? " in" : " nor in") + std::string(" the system's library search");
    return where;
}

// The text on one line: a name from a damaged file may hold any byte.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if ((c >= 0 && c < ' ') || c == 0x7f) c = '?';
    }
    return text;
}

// The loader's text with the name it was given for the library, the
// descriptor's, turned back into the library's path.
std::string withPath(const std::string& text, const std::string& opened, const std::string& path) {
    std::string named;
    size_t from = 0;
    for (size_t at; (at = text.find(opened, from)) != std::string::npos; from = at + opened.size()) {
        named += text.substr(from, at - from) + path;
    }
    return named + text.substr(from);
}

// The first entry of the table, in its order, that the library lacks;
// null when it has them all.
const char* firstMissingEntry(void* library) {
#define LIME_FIND(ret, name, args) \
    if (dlsym(library, #name) == nullptr) return #name;
    LIME_NATIVE_ENTRIES(LIME_FIND)
#undef LIME_FIND
    return nullptr;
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
    // Why nothing loaded: the first file that was there but would not
    // load, or else that there was none. A file refused does not end the
    // search: the next name, or the next folder, may still hold the library.
    std::string reason;
    for (const std::string& path : candidatesFor(name, folder)) {
        if (debug) std::printf("Try %s\n", path.c_str());
        const LibraryFileCheck check = checkLibraryFile(path);
        if (check.missing || !check.refusal.empty()) {
            if (debug) std::printf(" - failed: %s\n", check.missing ? "no such file" : check.refusal.c_str());
            if (reason.empty()) reason = check.refusal;
            continue;
        }
        // The loader is given the file that was looked at, through its
        // descriptor: the path may name another file by now. Once the loader
        // has opened the library it knows it by that name, so the descriptor
        // stays open: a later load through the same number would be taken
        // for this library.
        const std::string opened = "/proc/self/fd/" + std::to_string(check.fd);
        // Damage that only the loader finds out kills the program in there:
        // it ends the search, with the lines any failed load gives, written
        // on the descriptors after what stdout still holds.
        std::fflush(stdout);
        const LoaderCrashGuard guard("Error : Null Function Pointer\n",
                                     "Could not load " + name + ": " +
                                         oneLine(path + ": damaged: the loader crashed reading it") + "\n");
        void* library = dlopen(opened.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* error = dlerror();
            const std::string failure = error != nullptr ? withPath(error, opened, path) : path + ": unknown failure";
            close(check.fd);
            if (debug) std::printf(" - failed: %s\n", failure.c_str());
            if (reason.empty()) reason = failure;
            continue;
        }
        // The first library that opens is the back end, usable or not: one
        // that lacks an entry leaves the table empty rather than half bound.
        if (const char* lacking = firstMissingEntry(library)) {
            reason = path + " has no " + lacking;
            if (std::string(lacking) == "lime_version") reason += ": it is not the lime library";
            if (debug) std::printf(" - failed: %s\n", reason.c_str());
            dlclose(library);
            break;
        }
        if (debug) std::printf("Loaded : %s\n", path.c_str());
        bindByName(dlLookup, library);
        return true;
    }
    if (debug) std::printf("Could not load %s\n", name.c_str());
    if (reason.empty()) reason = "no " + name + ".dso, " + name + ".ndll or " + name + whereLooked(name, folder);
    std::fprintf(stderr, "Could not load %s: %s\n", name.c_str(), oneLine(reason).c_str());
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
