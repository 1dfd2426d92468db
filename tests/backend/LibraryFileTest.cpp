// The look the platform takes at a back end's file before dlopen: the built
// lime.ndll with one part of what the dynamic loader reads damaged is
// refused with the reason (several of these kill a program inside dlopen or
// in the library's first call, or stop the loader on an assertion), and
// every library this process loaded, and the test libraries, are taken.
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/native/LibraryFile.h"
#include "tests/backend/TestFiles.h"

using namespace backendtest;
using platform::native::checkLibraryFile;

namespace {

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The parts of a library file to damage, found as a linker lays them out.
class LibraryBytes {
public:
    explicit LibraryBytes(std::string bytes) : bytes_(std::move(bytes)) {}

    std::string& bytes() { return bytes_; }
    ElfW(Ehdr) * header() { return at<ElfW(Ehdr)>(0); }
    ElfW(Phdr) * segment(size_t index) { return at<ElfW(Phdr)>(header()->e_phoff + index * sizeof(ElfW(Phdr))); }

    // The first program header of this type.
    ElfW(Phdr) * segmentOfType(uint32_t type) {
        for (size_t i = 0; i < header()->e_phnum; ++i) {
            if (segment(i)->p_type == type) return segment(i);
        }
        return nullptr;
    }

    // The section of this name, from the section headers the linker wrote.
    ElfW(Shdr) * section(const std::string& name) {
        const auto* names = at<ElfW(Shdr)>(header()->e_shoff + header()->e_shstrndx * sizeof(ElfW(Shdr)));
        for (size_t i = 0; i < header()->e_shnum; ++i) {
            auto* candidate = at<ElfW(Shdr)>(header()->e_shoff + i * sizeof(ElfW(Shdr)));
            if (name == bytes_.data() + names->sh_offset + candidate->sh_name) return candidate;
        }
        return nullptr;
    }

    void zero(const std::string& sectionName) {
        const ElfW(Shdr)* found = section(sectionName);
        std::memset(bytes_.data() + found->sh_offset, 0, found->sh_size);
    }

    // The entries of the dynamic section, up to its end.
    std::vector<ElfW(Dyn) *> dynamic() {
        std::vector<ElfW(Dyn)*> entries;
        const ElfW(Phdr)* section = segmentOfType(PT_DYNAMIC);
        for (size_t i = 0; i < section->p_filesz / sizeof(ElfW(Dyn)); ++i) {
            entries.push_back(at<ElfW(Dyn)>(section->p_offset + i * sizeof(ElfW(Dyn))));
        }
        return entries;
    }
    ElfW(Dyn) * dynamicEntry(int64_t tag) {
        for (ElfW(Dyn) * entry : dynamic()) {
            if (entry->d_tag == tag) return entry;
        }
        return nullptr;
    }

    // What lies at `offset` in the file.
    template <class T>
    T* at(uint64_t offset) {
        return reinterpret_cast<T*>(bytes_.data() + offset);
    }

private:
    std::string bytes_;
};

}  // namespace

TEST(LibraryFile, ALimeLibraryDamagedWhereTheLoaderReadsIsRefusedWithTheReason) {
    // A tag the loader knows nothing of: the entry it replaces is gone.
    constexpr int64_t kUnknownTag = DT_LOOS;
    struct Case {
        const char* name;
        std::function<void(LibraryBytes&)> damage;
        std::string reason;
    };
    const std::string original = contentOf(LIME_LIBRARY_BASE ".ndll");
    const int machine = LibraryBytes(original).header()->e_machine;
    const int otherMachine = machine == EM_X86_64 ? EM_AARCH64 : EM_X86_64;
    const Case cases[] = {
        {"32-bit", [](LibraryBytes& lime) { lime.header()->e_ident[EI_CLASS] = ELFCLASS32; },
         "wrong ELF class: ELFCLASS32"},
        {"another machine", [&](LibraryBytes& lime) { lime.header()->e_machine = otherMachine; },
         "built for another machine (ELF machine " + std::to_string(otherMachine) + ", this one is " +
             std::to_string(machine) + ")"},
        {"a program", [](LibraryBytes& lime) { lime.header()->e_type = ET_EXEC; }, "not a shared library"},
        {"loadable segments swapped",
         [](LibraryBytes& lime) {
             ElfW(Phdr)* first = lime.segmentOfType(PT_LOAD);
             ElfW(Phdr)* second = first + 1;
             while (second->p_type != PT_LOAD) ++second;
             std::swap(*first, *second);
         },
         "loadable segments out of order"},
        {"dynamic section moved away", [](LibraryBytes& lime) { lime.segmentOfType(PT_DYNAMIC)->p_vaddr = 1ull << 40; },
         "its dynamic section lies outside its loadable segments"},
        {"dynamic section without its end",
         [&](LibraryBytes& lime) {
             for (ElfW(Dyn) * entry : lime.dynamic()) {
                 if (entry->d_tag == DT_NULL) entry->d_tag = kUnknownTag;
             }
         },
         "its dynamic section has no end"},
        // The loader follows the size's null pointer.
        {"no size for the calls' relocations",
         [&](LibraryBytes& lime) { lime.dynamicEntry(DT_PLTRELSZ)->d_tag = kUnknownTag; },
         "its dynamic section names a table without its size or a size without its table"},
        {"strings without their end",
         [](LibraryBytes& lime) {
             const ElfW(Shdr)* strings = lime.section(".dynstr");
             lime.bytes()[strings->sh_offset + strings->sh_size - 1] = 'x';
         },
         "its string table does not end in a NUL byte"},
        {"hash table of three bloom words",
         [](LibraryBytes& lime) { lime.at<uint32_t>(lime.section(".gnu.hash")->sh_offset)[2] = 3; },
         "its hash table is damaged"},
        // Every symbol local and undefined: each call goes to the library's first byte.
        {"zeroed symbols", [](LibraryBytes& lime) { lime.zero(".dynsym"); },
         "a relocation names a symbol that is not there"},
        // The loader asserts the first DT_RELACOUNT are relative.
        {"zeroed relocations", [](LibraryBytes& lime) { lime.zero(".rela.dyn"); },
         "a relocation counted as relative is not"},
        // Each call goes to an address never filled in.
        {"zeroed relocations of the calls", [](LibraryBytes& lime) { lime.zero(".rela.plt"); },
         "a blank relocation in its procedure linkage table"},
        {"a relocation far away",
         [](LibraryBytes& lime) { lime.at<ElfW(Rela)>(lime.section(".rela.dyn")->sh_offset)->r_offset = 1ull << 40; },
         "a relocation writes outside its loadable segments"},
        // The loader asserts each library a version is needed from was loaded.
        {"versions needed from a library it does not need",
         [](LibraryBytes& lime) {
             auto* need = lime.at<ElfW(Verneed)>(lime.section(".gnu.version_r")->sh_offset);
             need->vn_file = lime.at<ElfW(Vernaux)>(lime.section(".gnu.version_r")->sh_offset + need->vn_aux)->vna_name;
         },
         "its version records name a library it does not need"},
        // The loader reads that version's slot past the end of its table.
        {"a symbol of a version never named",
         [](LibraryBytes& lime) { lime.at<ElfW(Versym)>(lime.section(".gnu.version")->sh_offset)[1] = 0x7000; },
         "a symbol of a version it does not name"},
        {"initialiser outside the code",
         [](LibraryBytes& lime) { lime.dynamicEntry(DT_INIT)->d_un.d_ptr = lime.section(".rodata")->sh_addr; },
         "its initialisers lie outside its code"},
    };
    const std::string folder = tempFolder("library-file");
    for (const Case& c : cases) {
        LibraryBytes lime(original);
        c.damage(lime);
        const std::string path = folder + "/lime.ndll";
        writeText(path, lime.bytes());
        const platform::native::LibraryFileCheck check = checkLibraryFile(path);
        EXPECT_FALSE(check.missing) << c.name;
        EXPECT_EQ(check.refusal, path + ": " + c.reason) << c.name;
    }
}

TEST(LibraryFile, EveryLibraryThisProcessLoadedAndTheTestLibrariesAreTaken) {
    std::vector<std::string> libraries = {LIME_LIBRARY_BASE ".ndll", LIME_PROBE_DIR "/lime.ndll", PLANTED_LIBRARY,
                                          VERSION_ONLY_LIBRARY};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* into) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/') {
                static_cast<std::vector<std::string>*>(into)->push_back(info->dlpi_name);
            }
            return 0;
        },
        &libraries);
    // The C library, the C++ library and SDL at least.
    ASSERT_GE(libraries.size(), 7u);
    for (const std::string& library : libraries) {
        const platform::native::LibraryFileCheck check = checkLibraryFile(library);
        EXPECT_FALSE(check.missing) << library;
        EXPECT_EQ(check.refusal, "") << library;
    }
}
