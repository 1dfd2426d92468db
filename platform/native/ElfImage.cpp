// ElfImage.cpp — reads what the dynamic loader would read of a shared
// library, with pread and never a mapping, so that a file cut short, even
// while it is read, is a refusal here rather than a bus error.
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
using Dynamic = ElfW(Dyn);
using Symbol = ElfW(Sym);
using Address = ElfW(Addr);

constexpr unsigned char kNativeClass = __ELF_NATIVE_CLASS == 64 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kNativeData = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

// This machine's relative relocation: the loader takes the first
// DT_RELACOUNT (DT_RELCOUNT) relocations for such without looking, and
// stops on an assertion when one is not. 0 where it is not known here.
constexpr uint32_t kRelativeType =
#if defined(__x86_64__)
    R_X86_64_RELATIVE;
#elif defined(__aarch64__)
    R_AARCH64_RELATIVE;
#elif defined(__i386__)
    R_386_RELATIVE;
#elif defined(__arm__)
    R_ARM_RELATIVE;
#elif defined(__riscv)
    R_RISCV_RELATIVE;
#else
    0;
#endif

// More version records than any library has: a damaged chain of them could
// otherwise be walked a byte at a time through the whole file.
constexpr int kMostVersionRecords = 65536;

// How much of a table is read at once.
constexpr uint64_t kChunkBytes = 64 * 1024;

[[noreturn]] void refuse(const std::string& why) { throw Error(why); }

uint64_t saturatingSum(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// True when [start, start + length) lies inside [from, from + size).
bool within(uint64_t start, uint64_t length, uint64_t from, uint64_t size) {
    return start >= from && length <= size && start - from <= size - length;
}

// What the dynamic loader requires of a library in this process besides
// the class and byte order the ELF types here are built for.
struct Host {
    int machine = EM_NONE;          // EM_NONE: not known
    int64_t relocations = DT_NULL;  // DT_RELA or DT_REL; DT_NULL: not known
};

const Host& host() {
    static const Host found = [] {
        Host host;
        // Our own object's ELF header, which its first segment maps.
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&elfRefusal), &info) != 0 && info.dli_fbase != nullptr) {
            const auto* header = static_cast<const Header*>(info.dli_fbase);
            if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) == 0) host.machine = header->e_machine;
        }
        // The program's own relocations are of the one kind the loader
        // takes here; a library of the other kind stops it on an assertion.
        void* program = dlopen(nullptr, RTLD_NOW);
        link_map* map = nullptr;
        if (program != nullptr && dlinfo(program, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr &&
            map->l_ld != nullptr) {
            for (const Dynamic* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry) {
                if (entry->d_tag == DT_RELA || entry->d_tag == DT_REL) host.relocations = entry->d_tag;
                if (entry->d_tag == DT_PLTREL) host.relocations = static_cast<int64_t>(entry->d_un.d_val);
            }
        }
        if (program != nullptr) dlclose(program);
        return host;
    }();
    return found;
}

class Image {
public:
    Image(int fd, uint64_t size) : fd_(fd), size_(size) {}

    void check() {
        readHeader();
        readSegments();
        readDynamic();
        checkStrings();
        checkHash();
        checkRelocations();
        checkVersions();
        checkSymbols();
        checkInitialisers();
    }

private:
    std::string cutShort(const char* what, uint64_t needs) const {
        return std::string("cut short: its ") + what + " need " + std::to_string(needs) + " bytes, the file has " +
               std::to_string(size_);
    }

    void readFile(uint64_t offset, void* into, uint64_t bytes) const {
        auto* at = static_cast<char*>(into);
        while (bytes > 0) {
            const ssize_t got = pread(fd_, at, bytes, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) refuse(std::string("cannot read: ") + std::strerror(errno));
            if (got == 0) refuse("cut short while it was read");
            at += got;
            offset += static_cast<uint64_t>(got);
            bytes -= static_cast<uint64_t>(got);
        }
    }

    // The loadable segment whose bytes from the file hold all of
    // [address, address + bytes); null when none does.
    const Segment* fileSegment(uint64_t address, uint64_t bytes) const {
        for (const Segment& load : loads_) {
            if (within(address, bytes, load.p_vaddr, load.p_filesz)) return &load;
        }
        return nullptr;
    }
    bool inFile(uint64_t address, uint64_t bytes) const { return fileSegment(address, bytes) != nullptr; }
    bool inMemory(uint64_t address, uint64_t bytes) const {
        return std::any_of(loads_.begin(), loads_.end(),
                           [&](const Segment& load) { return within(address, bytes, load.p_vaddr, load.p_memsz); });
    }
    bool executable(uint64_t address) const {
        return std::any_of(loads_.begin(), loads_.end(), [&](const Segment& load) {
            return (load.p_flags & PF_X) != 0 && within(address, 1, load.p_vaddr, load.p_memsz);
        });
    }

    // Reads what the loader will have at `address`, which must come from the file.
    void readMapped(uint64_t address, void* into, uint64_t bytes, const char* what) const {
        const Segment* load = fileSegment(address, bytes);
        if (load == nullptr) refuse(std::string("its ") + what + " lie outside its loadable segments");
        readFile(load->p_offset + (address - load->p_vaddr), into, bytes);
    }

    template <class T>
    std::vector<T> readTable(uint64_t address, uint64_t count, const char* what) const {
        if (count > size_ / sizeof(T)) refuse(std::string("its ") + what + " lie outside its loadable segments");
        std::vector<T> table(count);
        readMapped(address, table.data(), count * sizeof(T), what);
        return table;
    }

    // The last entry with this tag, as the loader keeps; null when none.
    const Dynamic* entry(int64_t tag) const {
        for (auto it = dynamic_.rbegin(); it != dynamic_.rend(); ++it) {
            if (it->d_tag == tag) return &*it;
        }
        return nullptr;
    }
    uint64_t value(int64_t tag) const {
        const Dynamic* found = entry(tag);
        return found != nullptr ? found->d_un.d_val : 0;
    }

    // The name at `offset` in the string table, which ends in a NUL byte.
    std::string stringAt(uint64_t offset) const {
        std::string name;
        for (;;) {
            char chunk[256];
            const uint64_t bytes = std::min<uint64_t>(sizeof chunk, stringsSize_ - offset);
            readMapped(strings_ + offset, chunk, bytes, "strings");
            const auto end = std::find(chunk, chunk + bytes, '\0');
            name.append(chunk, end);
            if (end != chunk + bytes) return name;
            offset += bytes;
        }
    }

    void readHeader() {
        if (size_ < sizeof header_) refuse("file too short");
        readFile(0, &header_, sizeof header_);
        if (std::memcmp(header_.e_ident, ELFMAG, SELFMAG) != 0) refuse("invalid ELF header");
        const unsigned char kind = header_.e_ident[EI_CLASS];
        if (kind != kNativeClass) {
            refuse(kind == ELFCLASS32   ? "wrong ELF class: ELFCLASS32"
                   : kind == ELFCLASS64 ? "wrong ELF class: ELFCLASS64"
                                        : "invalid ELF class");
        }
        if (header_.e_ident[EI_DATA] != kNativeData) refuse("wrong byte order for this machine");
        if (header_.e_ident[EI_VERSION] != EV_CURRENT || header_.e_version != EV_CURRENT) refuse("unknown ELF version");
        if (header_.e_type != ET_DYN) refuse("not a shared library");
        if (host().machine != EM_NONE && header_.e_machine != host().machine) {
            refuse("built for another machine (ELF machine " + std::to_string(header_.e_machine) + ", this one is " +
                   std::to_string(host().machine) + ")");
        }
        if (header_.e_phentsize != sizeof(Segment)) {
            refuse("program headers of " + std::to_string(header_.e_phentsize) + " bytes, not " +
                   std::to_string(sizeof(Segment)));
        }
    }

    void readSegments() {
        if (header_.e_phnum == 0) refuse("no loadable segment");
        const uint64_t tableBytes = uint64_t{header_.e_phnum} * sizeof(Segment);
        if (!within(header_.e_phoff, tableBytes, 0, size_)) {
            refuse(cutShort("program headers", saturatingSum(header_.e_phoff, tableBytes)));
        }
        segments_.resize(header_.e_phnum);
        readFile(header_.e_phoff, segments_.data(), tableBytes);
        uint64_t loadEnd = 0;
        for (const Segment& segment : segments_) {
            if (segment.p_type != PT_LOAD) continue;
            if (segment.p_filesz > segment.p_memsz) refuse("a loadable segment takes more of the file than of memory");
            if (segment.p_memsz > UINT64_MAX - segment.p_vaddr) refuse("a loadable segment beyond the address space");
            // The loader maps the segments as one block from the first to
            // the last: they come in ascending order and do not overlap.
            if (!loads_.empty() && segment.p_vaddr < loads_.back().p_vaddr + loads_.back().p_memsz) {
                refuse("loadable segments out of order");
            }
            // A segment of memory alone (zeros) takes nothing from the file.
            if (segment.p_filesz > 0) loadEnd = std::max(loadEnd, saturatingSum(segment.p_offset, segment.p_filesz));
            loads_.push_back(segment);
        }
        if (loads_.empty()) refuse("no loadable segment");
        if (loadEnd > size_) refuse(cutShort("loadable segments", loadEnd));
        for (const Segment& segment : segments_) {
            // The loader copies the thread-local data from the mapping, and
            // reads the notes there for the machine's properties.
            if (segment.p_type == PT_TLS && segment.p_filesz > 0 && !inFile(segment.p_vaddr, segment.p_filesz)) {
                refuse("its thread-local data lie outside its loadable segments");
            }
            if ((segment.p_type == PT_NOTE || segment.p_type == PT_GNU_PROPERTY) && segment.p_memsz > 0 &&
                !inMemory(segment.p_vaddr, segment.p_memsz)) {
                refuse("its notes lie outside its loadable segments");
            }
        }
    }

    void readDynamic() {
        const Segment* section = nullptr;
        for (const Segment& segment : segments_) {
            if (segment.p_type == PT_DYNAMIC) section = &segment;
        }
        if (section == nullptr) refuse("no dynamic section");
        if (section->p_filesz < sizeof(Dynamic) || !inFile(section->p_vaddr, section->p_filesz)) {
            refuse("its dynamic section lies outside its loadable segments");
        }
        std::vector<Dynamic> entries =
            readTable<Dynamic>(section->p_vaddr, section->p_filesz / sizeof(Dynamic), "dynamic entries");
        const auto end =
            std::find_if(entries.begin(), entries.end(), [](const Dynamic& e) { return e.d_tag == DT_NULL; });
        // The loader reads on to the first DT_NULL wherever it is.
        if (end == entries.end()) refuse("its dynamic section has no end");
        dynamic_.assign(entries.begin(), end);
        // The loader takes each of these for granted once it has the other:
        // an address without its size is a null pointer it follows, a size
        // without its address leaves the library unrelocated.
        const std::vector<std::vector<int64_t>> together = {{DT_RELA, DT_RELASZ},
                                                            {DT_REL, DT_RELSZ},
                                                            {DT_JMPREL, DT_PLTRELSZ, DT_PLTREL},
                                                            {DT_RELR, DT_RELRSZ},
                                                            {DT_INIT_ARRAY, DT_INIT_ARRAYSZ},
                                                            {DT_FINI_ARRAY, DT_FINI_ARRAYSZ},
                                                            {DT_PREINIT_ARRAY, DT_PREINIT_ARRAYSZ}};
        for (const std::vector<int64_t>& tags : together) {
            const auto present =
                std::count_if(tags.begin(), tags.end(), [&](int64_t tag) { return entry(tag) != nullptr; });
            if (present != 0 && present != static_cast<std::ptrdiff_t>(tags.size())) {
                refuse("its dynamic section names a table without its size or a size without its table");
            }
        }
    }

    void checkStrings() {
        // The loader takes both tables for granted when it relocates.
        if (entry(DT_STRTAB) == nullptr) refuse("no string table in its dynamic section");
        if (entry(DT_SYMTAB) == nullptr) refuse("no symbol table in its dynamic section");
        if (entry(DT_STRSZ) == nullptr) refuse("no string table size in its dynamic section");
        strings_ = value(DT_STRTAB);
        stringsSize_ = value(DT_STRSZ);
        if (stringsSize_ == 0 || !inFile(strings_, stringsSize_)) {
            refuse("its string table lies outside its loadable segments");
        }
        // Ending in a NUL byte, every name that starts inside ends inside.
        char last = 1;
        readMapped(strings_ + stringsSize_ - 1, &last, 1, "strings");
        if (last != '\0') refuse("its string table does not end in a NUL byte");
        for (const Dynamic& e : dynamic_) {
            const bool name = e.d_tag == DT_NEEDED || e.d_tag == DT_SONAME || e.d_tag == DT_RPATH ||
                              e.d_tag == DT_RUNPATH || e.d_tag == DT_AUXILIARY || e.d_tag == DT_FILTER;
            if (name && e.d_un.d_val >= stringsSize_) {
                refuse("a name in its dynamic section lies outside its string table");
            }
            if (e.d_tag == DT_NEEDED) needed_.push_back(stringAt(e.d_un.d_val));
        }
    }

    void checkHash() {
        // Without a hash table no symbol of it could ever be found.
        if (entry(DT_GNU_HASH) != nullptr) {
            symbolsUsed_ = gnuHashSymbols(value(DT_GNU_HASH));
        } else if (entry(DT_HASH) != nullptr) {
            symbolsUsed_ = hashSymbols(value(DT_HASH));
        } else {
            refuse("no symbol hash table in its dynamic section");
        }
    }

    // The number of symbols a GNU hash table reaches, 0 for none: the
    // lookup walks from a bucket's symbol to the one marked last of its chain.
    uint64_t gnuHashSymbols(uint64_t address) const {
        uint32_t head[4];
        readMapped(address, head, sizeof head, "hash table entries");
        const uint64_t buckets = head[0], first = head[1], bloomWords = head[2];
        // No bucket: the loader looks nothing up in it.
        if (buckets == 0) return 0;
        if (bloomWords == 0 || (bloomWords & (bloomWords - 1)) != 0) refuse("its hash table is damaged");
        const uint64_t bucketsAt = address + sizeof head + bloomWords * sizeof(Address);
        if (!inFile(address, sizeof head + bloomWords * sizeof(Address) + buckets * sizeof(uint32_t))) {
            refuse("its hash table lies outside its loadable segments");
        }
        uint64_t lastChain = 0;
        for (const uint32_t start : readTable<uint32_t>(bucketsAt, buckets, "hash table entries")) {
            if (start != 0 && start < first) refuse("its hash table is damaged");
            lastChain = std::max<uint64_t>(lastChain, start);
        }
        if (lastChain == 0) return 0;
        // Chains lie one after the other: every one ends at the latest
        // where the last one does.
        const uint64_t chains = bucketsAt + buckets * sizeof(uint32_t);
        uint64_t symbol = lastChain;
        for (;;) {
            const uint64_t at = chains + (symbol - first) * sizeof(uint32_t);
            const Segment* load = fileSegment(at, sizeof(uint32_t));
            if (load == nullptr) refuse("its hash table lies outside its loadable segments");
            const uint64_t words =
                std::min<uint64_t>(kChunkBytes, load->p_vaddr + load->p_filesz - at) / sizeof(uint32_t);
            for (const uint32_t word : readTable<uint32_t>(at, words, "hash table entries")) {
                if ((word & 1) != 0) return symbol + 1;
                ++symbol;
            }
        }
    }

    // The number of symbols a System V hash table names: its chain has one
    // entry per symbol, and every bucket and link names one of them.
    uint64_t hashSymbols(uint64_t address) const {
        Elf_Symndx head[2];
        readMapped(address, head, sizeof head, "hash table entries");
        const uint64_t buckets = head[0], symbols = head[1];
        for (const Elf_Symndx symbol :
             readTable<Elf_Symndx>(address + sizeof head, buckets + symbols, "hash table entries")) {
            if (symbol >= symbols) refuse("its hash table is damaged");
        }
        return symbols;
    }

    void checkRelocations() {
        if (entry(DT_PLTREL) != nullptr) {
            const uint64_t kind = value(DT_PLTREL);
            if (kind != DT_RELA && kind != DT_REL) refuse("relocations of an unknown kind");
            if (host().relocations != DT_NULL && static_cast<int64_t>(kind) != host().relocations) {
                refuse("relocations of a kind this machine does not use");
            }
        }
        const bool rela = host().relocations != DT_REL, rel = host().relocations != DT_RELA;
        if (rela && entry(DT_RELA) != nullptr) {
            if (value(DT_RELAENT) != sizeof(ElfW(Rela))) refuse("relocations of an unknown size");
            checkRelocationTable<ElfW(Rela)>(value(DT_RELA), value(DT_RELASZ), value(DT_RELACOUNT), false);
        }
        if (rel && entry(DT_REL) != nullptr) {
            if (value(DT_RELENT) != sizeof(ElfW(Rel))) refuse("relocations of an unknown size");
            checkRelocationTable<ElfW(Rel)>(value(DT_REL), value(DT_RELSZ), value(DT_RELCOUNT), false);
        }
        if (entry(DT_JMPREL) != nullptr) {
            const bool pltRela = entry(DT_PLTREL) != nullptr ? value(DT_PLTREL) == DT_RELA : rela;
            if (pltRela) {
                checkRelocationTable<ElfW(Rela)>(value(DT_JMPREL), value(DT_PLTRELSZ), 0, true);
            } else {
                checkRelocationTable<ElfW(Rel)>(value(DT_JMPREL), value(DT_PLTRELSZ), 0, true);
            }
            // Where the loader writes its own two words for lazy binding.
            if (entry(DT_PLTGOT) != nullptr && !inMemory(value(DT_PLTGOT), 3 * sizeof(Address))) {
                refuse("its global offset table lies outside its loadable segments");
            }
        }
        if (entry(DT_RELR) != nullptr) checkRelativeTable(value(DT_RELR), value(DT_RELRSZ));
    }

    // The first `relative` of them are taken for relative ones. Those of
    // the procedure linkage table are each a call's target: one left blank
    // sends the call to nowhere.
    template <class Relocation>
    void checkRelocationTable(uint64_t address, uint64_t bytes, uint64_t relative, bool calls) {
        if (!inFile(address, bytes)) refuse("its relocations lie outside its loadable segments");
        const uint64_t count = bytes / sizeof(Relocation);
        if (relative > count) refuse("more relative relocations than relocations");
        for (uint64_t done = 0; done < count;) {
            const uint64_t now = std::min(count - done, kChunkBytes / sizeof(Relocation));
            uint64_t index = done;
            for (const Relocation& r : readTable<Relocation>(address + done * sizeof(Relocation), now, "relocations")) {
                const uint64_t type = _ElfW(ELF, __ELF_NATIVE_CLASS, R_TYPE)(r.r_info);
                if (index++ < relative && kRelativeType != 0 && type != kRelativeType) {
                    refuse("a relocation counted as relative is not");
                }
                // Type 0 is "none" on every machine.
                if (type == 0) {
                    if (calls) refuse("a blank relocation in its procedure linkage table");
                    continue;
                }
                if (!inMemory(r.r_offset, 1)) refuse("a relocation writes outside its loadable segments");
                const uint64_t symbol = _ElfW(ELF, __ELF_NATIVE_CLASS, R_SYM)(r.r_info);
                if (symbol != 0) namedSymbols_.push_back(symbol);
                symbolsUsed_ = std::max(symbolsUsed_, symbol + 1);
            }
            done += now;
        }
    }

    // Relative relocations packed as addresses and bitmaps of the words after them.
    void checkRelativeTable(uint64_t address, uint64_t bytes) const {
        if (value(DT_RELRENT) != sizeof(Address)) refuse("relocations of an unknown size");
        if (!inFile(address, bytes)) refuse("its relocations lie outside its loadable segments");
        const uint64_t count = bytes / sizeof(Address);
        uint64_t where = 0;
        for (uint64_t done = 0; done < count;) {
            const uint64_t now = std::min(count - done, kChunkBytes / sizeof(Address));
            for (const Address word : readTable<Address>(address + done * sizeof(Address), now, "relocations")) {
                if ((word & 1) == 0) {
                    if (!inMemory(word, sizeof(Address))) refuse("a relocation writes outside its loadable segments");
                    where = word + sizeof(Address);
                    continue;
                }
                for (uint64_t bit = 1; bit < 8 * sizeof(Address); ++bit) {
                    if (((word >> bit) & 1) != 0 && !inMemory(where + (bit - 1) * sizeof(Address), sizeof(Address))) {
                        refuse("a relocation writes outside its loadable segments");
                    }
                }
                where += (8 * sizeof(Address) - 1) * sizeof(Address);
            }
            done += now;
        }
    }

    void checkVersions() {
        // The loader follows each chain to a zero link, whatever the counts
        // say, and keeps a slot for every version index it meets there.
        if (entry(DT_VERNEED) != nullptr) {
            uint64_t at = value(DT_VERNEED);
            for (int records = 0;; ++records) {
                ElfW(Verneed) need;
                readMapped(at, &need, sizeof need, "version records");
                // Of another version the loader refuses, saying so.
                if (records == 0 && need.vn_version != 1) {
                    versionsRefused_ = true;
                    return;
                }
                if (need.vn_file >= stringsSize_) refuse("a name in its version records lies outside its string table");
                // The loader asserts the library named is one it loaded for this one.
                if (std::find(needed_.begin(), needed_.end(), stringAt(need.vn_file)) == needed_.end()) {
                    refuse("its version records name a library it does not need");
                }
                uint64_t auxiliary = at + need.vn_aux;
                for (;; ++records) {
                    if (records >= kMostVersionRecords) refuse("its version records do not end");
                    ElfW(Vernaux) version;
                    readMapped(auxiliary, &version, sizeof version, "version records");
                    if (version.vna_name >= stringsSize_) {
                        refuse("a name in its version records lies outside its string table");
                    }
                    versionsHigh_ = std::max<unsigned>(versionsHigh_, version.vna_other & 0x7fff);
                    if (version.vna_next == 0) break;
                    auxiliary += version.vna_next;
                }
                if (need.vn_next == 0) break;
                at += need.vn_next;
            }
        }
        if (entry(DT_VERDEF) != nullptr) {
            uint64_t at = value(DT_VERDEF);
            for (int records = 0;; ++records) {
                if (records >= kMostVersionRecords) refuse("its version records do not end");
                ElfW(Verdef) definition;
                readMapped(at, &definition, sizeof definition, "version records");
                if (records == 0 && definition.vd_version != 1) {
                    versionsRefused_ = true;
                    return;
                }
                versionsHigh_ = std::max<unsigned>(versionsHigh_, definition.vd_ndx & 0x7fff);
                ElfW(Verdaux) name;
                readMapped(at + definition.vd_aux, &name, sizeof name, "version records");
                if (name.vda_name >= stringsSize_) {
                    refuse("a name in its version records lies outside its string table");
                }
                if (definition.vd_next == 0) break;
                at += definition.vd_next;
            }
        }
    }

    // The symbols the loader reads: those the hash table reaches and those
    // the relocations name, with their names and versions.
    void checkSymbols() {
        if (entry(DT_SYMENT) != nullptr && value(DT_SYMENT) != sizeof(Symbol)) {
            refuse("symbols of " + std::to_string(value(DT_SYMENT)) + " bytes, not " + std::to_string(sizeof(Symbol)));
        }
        const uint64_t symbols = value(DT_SYMTAB);
        if (symbolsUsed_ > size_ / sizeof(Symbol) || !inFile(symbols, symbolsUsed_ * sizeof(Symbol))) {
            refuse("its symbol table lies outside its loadable segments");
        }
        std::vector<bool> named(symbolsUsed_);
        for (const uint64_t symbol : namedSymbols_) named[symbol] = true;
        const uint64_t chunk = kChunkBytes / sizeof(Symbol);
        for (uint64_t done = 0; done < symbolsUsed_; done += chunk) {
            uint64_t index = done;
            for (const Symbol& symbol :
                 readTable<Symbol>(symbols + done * sizeof(Symbol), std::min(chunk, symbolsUsed_ - done), "symbols")) {
                if (symbol.st_name >= stringsSize_) refuse("a symbol's name lies outside its string table");
                // One to be found elsewhere needs a name, and to be seen
                // elsewhere: the loader binds a local one to this library's
                // own first byte.
                const bool local = _ElfW(ELF, __ELF_NATIVE_CLASS, ST_BIND)(symbol.st_info) == STB_LOCAL;
                if (named[index++] && symbol.st_shndx == SHN_UNDEF && (local || symbol.st_name == 0)) {
                    refuse("a relocation names a symbol that is not there");
                }
            }
        }
        // Damaged records the loader refuses itself, saying so.
        if (entry(DT_VERSYM) == nullptr || versionsRefused_) return;
        // A version index past those the records gave is a slot the loader never made.
        const uint64_t versions = value(DT_VERSYM);
        const uint64_t versionChunk = kChunkBytes / sizeof(ElfW(Versym));
        for (uint64_t done = 0; done < symbolsUsed_; done += versionChunk) {
            for (const ElfW(Versym) version :
                 readTable<ElfW(Versym)>(versions + done * sizeof(ElfW(Versym)),
                                         std::min(versionChunk, symbolsUsed_ - done), "symbol versions")) {
                const unsigned index = version & 0x7fff;
                if (index != 0 && (versionsHigh_ == 0 || index > versionsHigh_)) {
                    refuse("a symbol of a version it does not name");
                }
            }
        }
    }

    void checkInitialisers() {
        const std::pair<int64_t, int64_t> arrays[] = {
            {DT_INIT_ARRAY, DT_INIT_ARRAYSZ}, {DT_FINI_ARRAY, DT_FINI_ARRAYSZ}, {DT_PREINIT_ARRAY, DT_PREINIT_ARRAYSZ}};
        for (const auto& [array, arrayBytes] : arrays) {
            if (entry(array) != nullptr && !inMemory(value(array), value(arrayBytes))) {
                refuse("its initialisers lie outside its loadable segments");
            }
        }
        for (const int64_t function : {DT_INIT, DT_FINI}) {
            if (entry(function) != nullptr && !executable(value(function))) {
                refuse("its initialisers lie outside its code");
            }
        }
    }

    int fd_;
    uint64_t size_;
    Header header_{};
    std::vector<Segment> segments_;
    std::vector<Segment> loads_;    // the loadable segments, in order
    std::vector<Dynamic> dynamic_;  // up to the first DT_NULL
    uint64_t strings_ = 0;
    uint64_t stringsSize_ = 0;
    uint64_t symbolsUsed_ = 0;            // the symbols the loader may read
    std::vector<std::string> needed_;     // the libraries it needs, by name
    std::vector<uint64_t> namedSymbols_;  // those relocations name
    unsigned versionsHigh_ = 0;           // the highest version index the records give
    bool versionsRefused_ = false;
};

}  // namespace

std::string elfRefusal(int fd, uint64_t size) {
    try {
        Image(fd, size).check();
        return std::string();
    } catch (const Error& refusal) {
        return refusal.message();
    }
}

}  // namespace platform::native
