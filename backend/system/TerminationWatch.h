// TerminationWatch.h — SIGINT and SIGTERM end the program even when its
// loop cannot hear them. SDL turns both into a quit event for the loop to
// read, and a loop held in an X call (a server that has stopped) never reads
// it. SDL's handlers are wrapped here: a signal still reaches SDL, and when
// the window's loop has not ended and closed its window shortly after, the
// process ends by the signal itself, as it would have without SDL. Killed
// by the signal is the honest end for a program that could not close
// itself: a shell running it sees that it was stopped, not that it finished.
#pragma once

namespace lime {

// Wraps the handlers that SDL's event subsystem has installed; once. A
// signal SDL left alone (ignored from the start, or handlers declined
// through SDL's hint) keeps its own action.
void watchTerminationSignals();

// The loop has ended and its window is closed: a signal that came before
// has been heard.
void noteLoopEnded();

}  // namespace lime
