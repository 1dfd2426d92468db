// QuietAlsa.h — ALSA's own notes kept off standard error. Without a sound
// card the ALSA library writes a page of lines while SDL looks for a
// device; standard error is for the game's failure texts only. ALSA takes
// a handler for those notes, which leaves descriptor 2 alone: the device
// opens on a thread of its own while the game runs, and moving standard
// error there could swallow a failure text of the main thread.
#pragma once

namespace lime {

// Loads the ALSA library, if there is one, and gives it a handler that
// drops its notes. SDL then finds the library loaded, handler and all.
void quietAlsa();

}  // namespace lime
