// MenuScoreBox.h — the menu's score box as the game sets it up: bold at 35,
// auto-sized, on its black background, at x = 370 of the window. Measured
// by the lime.ndll the test has bound (loadLime first).
#pragma once

#include <memory>
#include <string>

#include "platform/text/TextField.h"

namespace backendtest {

std::unique_ptr<platform::TextField> menuScoreBox(const std::string& text);

}  // namespace backendtest
