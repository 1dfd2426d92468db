// GluLibrary.cpp — GLU's tessellator functions, found at run time.
#define LIME_LATE_NO_NAMES
#include "backend/opengl/GluLibrary.h"

#include "backend/system/LateLibrary.h"

namespace lime {

bool loadGlu() {
    static const char* const names[] = {LIME_GLU_FUNCTIONS(LIME_LATE_NAME)};
    static const bool loaded = bindLate("libGLU.so.1", names, lateTable<GluLibrary>());
    return loaded;
}

const GluLibrary& glu() { return lateTable<GluLibrary>(); }

}  // namespace lime
