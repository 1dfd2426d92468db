// LibraryBytes.h — a shared library's file in memory, with the parts a
// test damages found as a linker lays them out.
#pragma once

#include <link.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace backendtest {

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

    // Where the loadable segment holding `address` takes it from in the file.
    size_t fileOffset(uint64_t address) {
        for (size_t i = 0; i < header()->e_phnum; ++i) {
            const ElfW(Phdr)* load = segment(i);
            if (load->p_type == PT_LOAD && address - load->p_vaddr < load->p_filesz) {
                return load->p_offset + (address - load->p_vaddr);
            }
        }
        return std::string::npos;
    }

    // What lies at `offset` in the file.
    template <class T>
    T* at(uint64_t offset) {
        return reinterpret_cast<T*>(bytes_.data() + offset);
    }

private:
    std::string bytes_;
};

}  // namespace backendtest
