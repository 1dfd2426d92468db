// GluLibrary.h — GLU, whose tessellator turns contours into triangles for
// the OpenGL path, loaded late (see LateLibrary.h) with the first shape
// tessellated: the CPU path never needs it. Tessellator.cpp calls the glu*
// functions as usual.
#pragma once

#include <GL/glu.h>

#define LIME_GLU_FUNCTIONS(X)                                                                  \
    X(gluNewTess) X(gluTessProperty) X(gluTessNormal) X(gluTessCallback) X(gluTessBeginPolygon) \
    X(gluTessBeginContour) X(gluTessVertex) X(gluTessEndContour) X(gluTessEndPolygon)

namespace lime {

struct GluLibrary {
#define LIME_LATE_FIELD(name) decltype(&::name) name = nullptr;
    LIME_GLU_FUNCTIONS(LIME_LATE_FIELD)
#undef LIME_LATE_FIELD
};

// Loads the library once; false when it cannot. Call it before any glu*
// function.
bool loadGlu();
const GluLibrary& glu();

}  // namespace lime

#ifndef LIME_LATE_NO_NAMES
#define gluNewTess (::lime::glu().gluNewTess)
#define gluTessProperty (::lime::glu().gluTessProperty)
#define gluTessNormal (::lime::glu().gluTessNormal)
#define gluTessCallback (::lime::glu().gluTessCallback)
#define gluTessBeginPolygon (::lime::glu().gluTessBeginPolygon)
#define gluTessBeginContour (::lime::glu().gluTessBeginContour)
#define gluTessVertex (::lime::glu().gluTessVertex)
#define gluTessEndContour (::lime::glu().gluTessEndContour)
#define gluTessEndPolygon (::lime::glu().gluTessEndPolygon)
#endif
