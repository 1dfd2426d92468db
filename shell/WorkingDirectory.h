// WorkingDirectory.h — where relative paths (the manifest, every asset)
// resolve from: the working directory the program was started in when it
// holds lime.ndll, otherwise the running program's own folder.
#pragma once

#include <functional>
#include <string>

namespace quolm {

// The part of `path` before its last "/" or "\" (whichever comes later);
// the empty text when there is neither.
std::string directoryOf(const std::string& path);

// The full path of the running program (/proc/self/exe); raises on failure.
std::string runningProgramPath();

// Moves to the folder of `programPath()` when nothing exists at the working
// directory + "/lime.ndll". Every failure on the way leaves the working
// directory as it is, silently: an unreachable folder must not stop the game.
void settleWorkingDirectory(const std::function<std::string()>& programPath = runningProgramPath);

}  // namespace quolm
