// The look the platform takes at a back end's file before dlopen: the
// built lime.ndll whose ELF header or program headers do not fit this
// process or the file is refused with the reason, and every library this
// process loaded, and the test libraries, are taken. And the load itself
// leaves the crash handlers as it found them.
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/native/LibraryFile.h"
#include "platform/native/Native.h"
#include "tests/backend/LibraryBytes.h"
#include "tests/backend/TestFiles.h"

using namespace backendtest;
using platform::native::checkLibraryFile;

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// It does nothing; its address only lets the crash-handler test recognise its own handler.
void markerHandler(int) {}

}  // namespace

TEST(LibraryFile, ALimeLibraryWhoseLayoutDoesNotFitIsRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::function<void(LibraryBytes&)> damage;
        std::string reason;
    };
    // Each case damages a fresh copy of this unharmed file, so exactly one field differs at a
    // time.
    const std::string original = contentOf(LIME_LIBRARY_BASE ".ndll");
    const int machine = LibraryBytes(original).header()->e_machine;
    // Picks a machine number unlike this process's: AArch64 when built for x86-64, x86-64
    // otherwise.
    const int otherMachine = machine == EM_X86_64 ? EM_AARCH64 : EM_X86_64;
    const std::string size = std::to_string(original.size());
    // Expected reasons come from the unharmed file. For example, moving e_phoff to the file's size
    // means the headers need size + e_phnum * sizeof(Phdr) bytes, so a 14000-byte file with seven
    // 56-byte headers gives 14000 + 392 = 14392.
    const Case cases[] = {
        {"32-bit", [](LibraryBytes& lime) { lime.header()->e_ident[EI_CLASS] = ELFCLASS32; },
         "wrong ELF class: ELFCLASS32"},
        {"another machine", [&](LibraryBytes& lime) { lime.header()->e_machine = otherMachine; },
         "built for another machine (ELF machine " + std::to_string(otherMachine) + ", this one is " +
             std::to_string(machine) + ")"},
        {"program headers of another size", [](LibraryBytes& lime) { lime.header()->e_phentsize = 32; },
         "program headers of 32 bytes, not " + std::to_string(sizeof(ElfW(Phdr)))},
        {"program headers past its end", [&](LibraryBytes& lime) { lime.header()->e_phoff = original.size(); },
         "cut short: its program headers need " +
             std::to_string(original.size() + LibraryBytes(original).header()->e_phnum * sizeof(ElfW(Phdr))) +
             " bytes, the file has " + size},
        {"a segment past its end", [&](LibraryBytes& lime) { lime.segmentOfType(PT_LOAD)->p_filesz = original.size() + 1; },
         "cut short: its loadable segments need " + std::to_string(original.size() + 1) + " bytes, the file has " + size},
    };
    // Every case is written to the same lime.ndll in one temporary folder, replacing the previous
    // case's file.
    const std::string folder = tempFolder("library-file");
    for (const Case& c : cases) {
        LibraryBytes lime(original);
        c.damage(lime);
        const std::string path = folder + "/lime.ndll";
        writeText(path, lime.bytes());
        // A refused file counts as present, its reason is prefixed by its path, and no descriptor
        // is left open (fd -1).
        const platform::native::LibraryFileCheck check = checkLibraryFile(path);
        EXPECT_FALSE(check.missing) << c.name;
        EXPECT_EQ(check.refusal, path + ": " + c.reason) << c.name;
        EXPECT_EQ(check.fd, -1) << c.name;
    }
}

TEST(LibraryFile, EveryLibraryThisProcessLoadedAndTheTestLibrariesAreTaken) {
    // The list starts with the built lime.ndll, its probe copy, and the planted and version-only
    // libraries; the iteration below then adds every object the process has mapped.
    std::vector<std::string> libraries = {LIME_LIBRARY_BASE ".ndll", LIME_PROBE_DIR "/lime.ndll", PLANTED_LIBRARY,
                                          VERSION_ONLY_LIBRARY};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* into) {
            // Only absolute names are kept, since entries such as the main program's empty name
            // cannot be opened by path.
            if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/') {
                static_cast<std::vector<std::string>*>(into)->push_back(info->dlpi_name);
            }
            // Returning 0 keeps the iteration going over every loaded object.
            return 0;
        },
        &libraries);
    // The C library, the C++ library and SDL at least.
    ASSERT_GE(libraries.size(), 7u);
    for (const std::string& library : libraries) {
        const platform::native::LibraryFileCheck check = checkLibraryFile(library);
        EXPECT_FALSE(check.missing) << library;
        EXPECT_EQ(check.refusal, "") << library;
        // An accepted file comes back open, so each descriptor is closed here to avoid leaking one
        // per library.
        EXPECT_GE(check.fd, 0) << library;
        if (check.fd >= 0) close(check.fd);
    }
}

TEST(LibraryLoad, TheCrashHandlersThereBeforeAreBackAfterALoad) {
    // segv and bus receive the handlers in place before the test, so they can be put back at the
    // end.
    struct sigaction marker {}, segv {}, bus {};
    marker.sa_handler = markerHandler;
    sigemptyset(&marker.sa_mask);
    // The marker handler is installed for both signals before the load, so the check afterwards
    // can tell whether load left them as it found them.
    ASSERT_EQ(sigaction(SIGSEGV, &marker, &segv), 0);
    ASSERT_EQ(sigaction(SIGBUS, &marker, &bus), 0);
    EXPECT_TRUE(platform::native::load(LIME_LIBRARY_BASE));
    struct sigaction segvAfter {}, busAfter {};
    // Each call puts back a saved handler and, in the same step, reads what was installed after
    // the load.
    sigaction(SIGSEGV, &segv, &segvAfter);
    sigaction(SIGBUS, &bus, &busAfter);
    EXPECT_EQ(segvAfter.sa_handler, markerHandler);
    EXPECT_EQ(busAfter.sa_handler, markerHandler);
}
