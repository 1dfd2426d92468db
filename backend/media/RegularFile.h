// RegularFile.h — how lime.ndll opens the files it is given: only a regular
// file (links followed) is opened for reading. A FIFO, a device or a folder
// in place of an asset is refused before any open that could block or never
// end, so it loads as a file that is missing.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace lime {

// A descriptor open for reading, or -1. Where `why` is given, a refusal
// says there why, for a message: the system's word for it ("No such file
// or directory") or "not a regular file".
int openRegularFile(const char* path, std::string* why = nullptr);

// The same as a stdio stream ("rb") or an SDL stream that closes the file;
// null when refused.
std::FILE* openRegularFileStream(const char* path, std::string* why = nullptr);
SDL_RWops* openRegularFileRW(const char* path, std::string* why = nullptr);

// Reads up to `count` bytes at offset `at` of the open file, by offset
// alone (any thread may read the same descriptor): how many there were,
// fewer where the file ends sooner or a read fails.
size_t readFileAt(int fd, int64_t at, void* out, size_t count);

}  // namespace lime
