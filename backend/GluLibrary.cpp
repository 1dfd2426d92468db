// GluLibrary.cpp — GLU's tessellator functions, found at run time.
#define LIME_LATE_NO_NAMES
#include "backend/GluLibrary.h"

#include "backend/LateLibrary.h"

namespace lime {

namespace {

// Allocated on first use and never freed, so the table stays readable even while static objects
// are destroyed at exit.
GluLibrary& table() {
    static GluLibrary* library = new GluLibrary();
    return *library;
}

}  // namespace

bool loadGlu() {
    // The lambda runs once, on the first call, and later calls return its result, so a failed bind
    // is never tried again.
    static const bool loaded = [] {
#define LIME_LATE_NAME(name) #name,
        static const char* const names[] = {LIME_GLU_FUNCTIONS(LIME_LATE_NAME)};
#undef LIME_LATE_NAME
        constexpr int count = sizeof names / sizeof names[0];
        // bindLate writes the table as a flat array of count pointers, so the table must hold
        // exactly one function pointer per listed name, in the same order.
        static_assert(sizeof(GluLibrary) == count * sizeof(void*));
        return bindLate("libGLU.so.1", names, reinterpret_cast<void**>(&table()), count);
    }();
    return loaded;
}

const GluLibrary& glu() { return table(); }

}  // namespace lime
