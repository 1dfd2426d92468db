// ElfImage.cpp — reads the ELF header and the program headers with pread,
// never a mapping, so that a file cut short, even while it is read, is a
// refusal here rather than a bus error.
#include "platform/native/ElfImage.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Error.h"

namespace platform::native {

namespace {

using Header = ElfW(Ehdr);
using Segment = ElfW(Phdr);

constexpr unsigned char kNativeClass = __ELF_NATIVE_CLASS == 64 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kNativeData = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

[[noreturn]] void refuse(const std::string& why) { throw Error(why); }

uint64_t saturatingSum(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

std::string cutShort(const char* what, uint64_t needs, uint64_t size) {
    return std::string("cut short: its ") + what + " need " + std::to_string(needs) + " bytes, the file has " +
           std::to_string(size);
}

// This process's ELF machine, from our own object's ELF header, which its
// first segment maps; EM_NONE when it cannot be found.
int hostMachine() {
    static const int machine = [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&elfRefusal), &info) == 0 || info.dli_fbase == nullptr) return EM_NONE;
        const auto* header = static_cast<const Header*>(info.dli_fbase);
        return std::memcmp(header->e_ident, ELFMAG, SELFMAG) == 0 ? int{header->e_machine} : EM_NONE;
    }();
    return machine;
}

void readFile(int fd, uint64_t offset, void* into, uint64_t bytes) {
    auto* at = static_cast<char*>(into);
    while (bytes > 0) {
        const ssize_t got = pread(fd, at, bytes, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) refuse(std::string("cannot read: ") + std::strerror(errno));
        if (got == 0) refuse("cut short while it was read");
        at += got;
        offset += static_cast<uint64_t>(got);
        bytes -= static_cast<uint64_t>(got);
    }
}

Header readHeader(int fd, uint64_t size) {
    Header header{};
    if (size < sizeof header) refuse("file too short");
    readFile(fd, 0, &header, sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) refuse("invalid ELF header");
    const unsigned char kind = header.e_ident[EI_CLASS];
    if (kind != kNativeClass) {
        refuse(kind == ELFCLASS32   ? "wrong ELF class: ELFCLASS32"
               : kind == ELFCLASS64 ? "wrong ELF class: ELFCLASS64"
                                    : "invalid ELF class");
    }
    if (header.e_ident[EI_DATA] != kNativeData) refuse("wrong byte order for this machine");
    if (hostMachine() != EM_NONE && header.e_machine != hostMachine()) {
        refuse("built for another machine (ELF machine " + std::to_string(header.e_machine) + ", this one is " +
               std::to_string(hostMachine()) + ")");
    }
    if (header.e_phentsize != sizeof(Segment)) {
        refuse("program headers of " + std::to_string(header.e_phentsize) + " bytes, not " +
               std::to_string(sizeof(Segment)));
    }
    return header;
}

// The loader maps each loadable segment's bytes from the file: one that
// reaches past the file's end would be a bus error when first touched.
void checkSegments(int fd, uint64_t size, const Header& header) {
    const uint64_t tableBytes = uint64_t{header.e_phnum} * sizeof(Segment);
    const uint64_t tableEnd = saturatingSum(header.e_phoff, tableBytes);
    if (tableEnd > size) refuse(cutShort("program headers", tableEnd, size));
    std::vector<Segment> segments(header.e_phnum);
    readFile(fd, header.e_phoff, segments.data(), tableBytes);
    bool loadable = false;
    uint64_t loadEnd = 0;
    for (const Segment& segment : segments) {
        if (segment.p_type != PT_LOAD) continue;
        loadable = true;
        // A segment of memory alone (zeros) takes nothing from the file.
        if (segment.p_filesz > 0) loadEnd = std::max(loadEnd, saturatingSum(segment.p_offset, segment.p_filesz));
    }
    if (!loadable) refuse("no loadable segment");
    if (loadEnd > size) refuse(cutShort("loadable segments", loadEnd, size));
}

}  // namespace

std::string elfRefusal(int fd, uint64_t size) {
    try {
        checkSegments(fd, size, readHeader(fd, size));
        return std::string();
    } catch (const Error& refusal) {
        return refusal.message();
    }
}

}  // namespace platform::native
