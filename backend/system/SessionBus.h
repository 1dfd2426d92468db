// SessionBus.h — SDL looks for the D-Bus session bus as its video starts.
#pragma once

namespace lime {

// Tells D-Bus there is no session bus where none can be found or started,
// before SDL's video looks for one.
void spareHopelessBusLookup();

}  // namespace lime
