// ProbeStubs.cpp — every entry of lime's table for the stand-in lime.ndll,
// doing nothing: the program takes a library only when it has them all.
// They are weak, so the few ProbeLime.cpp defines take their place.
#include <type_traits>

#include "platform/native/NativeApi.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {

template <class T>
T nothing() {
    if constexpr (!std::is_void_v<T>) return T{};
}

}  // namespace

#define PROBE_STUB(ret, name, args) \
    extern "C" __attribute__((visibility("default"), weak)) ret name args { return nothing<ret>(); }
LIME_NATIVE_ENTRIES(PROBE_STUB)
#undef PROBE_STUB
