// ElfImage.h — a shared library's layout, checked from its file before the
// dynamic loader maps it: a library cut short makes the loader touch pages
// the file does not hold (a bus error inside dlopen, before any code of ours
// could say why). What lies inside the segments is the loader's to judge.
#pragma once

#include <cstdint>
#include <string>

namespace platform::native {

// Why the shared library open on `fd`, a regular file of `size` bytes, must
// not be handed to the dynamic loader; "" when its ELF header is of this
// process's class, byte order and machine and its program headers and
// loadable segments lie inside the file.
std::string elfRefusal(int fd, uint64_t size);

}  // namespace platform::native
