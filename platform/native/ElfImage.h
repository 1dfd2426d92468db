// ElfImage.h — a shared library's structure, checked from its file before
// the dynamic loader is given it. The loader trusts what it reads: a
// library cut short makes it touch pages the file does not hold (a bus
// error), a zeroed or damaged dynamic section sends it through null or
// wild pointers, all inside dlopen, before any code of ours could say why.
#pragma once

#include <cstdint>
#include <string>

namespace platform::native {

// Why the shared library open on `fd`, a regular file of `size` bytes, must
// not be handed to the dynamic loader; "" when what the loader reads of it
// before the library's own code runs holds together: an ELF header of this
// process's class, byte order and machine, program headers and loadable
// segments inside the file, a dynamic section inside a loadable segment,
// and the tables it names (strings, symbols, hash, relocations, versions,
// initialisers) inside the segments too.
std::string elfRefusal(int fd, uint64_t size);

}  // namespace platform::native
