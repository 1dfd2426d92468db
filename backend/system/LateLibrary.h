// LateLibrary.h — shared libraries lime.ndll loads when it first needs them
// rather than with itself (SDL2_mixer with the sound device, GLU with the
// first OpenGL shape): start-up does not wait for them or for what they
// bring along. Each has a header of its own that lists its functions; after
// that header the usual names lead to the functions found.
#pragma once

#include <cstddef>

namespace lime {

// Opens the library (once per name) and fills `slots[i]` with the function
// named `names[i]`; false when the library or one of them is missing.
bool bindLate(const char* soname, const char* const* names, void** slots, int count);

// The same for a table: a struct of function pointers only, in the order of `names`.
template <class Table, std::size_t N>
bool bindLate(const char* soname, const char* const (&names)[N], Table& table) {
    static_assert(sizeof(Table) == N * sizeof(void*), "one name per function of the table");
    return bindLate(soname, names, reinterpret_cast<void**>(&table), static_cast<int>(N));
}

// A late library's table, made once and never freed: its functions stay in
// use until the process ends.
template <class Table>
Table& lateTable() {
    static Table* table = new Table();
    return *table;
}

}  // namespace lime

// The names of a table's functions, from its list (LIME_..._FUNCTIONS).
#define LIME_LATE_NAME(name) #name,
