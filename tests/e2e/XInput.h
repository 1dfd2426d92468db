// XInput.h — a player's hands on the private X server: real key presses and
// mouse clicks, sent through the XTest extension to the window with a title.
#pragma once

#include <string>

namespace e2etest {

// Presses and releases the key with this X key symbol (XK_space, ...) in
// the window; false when there is no such window or no XTest.
bool pressKey(const std::string& title, unsigned long keysym);

// Moves the pointer to (x, y) in the window's pixels and clicks the
// primary button there.
bool clickAt(const std::string& title, int x, int y);

}  // namespace e2etest
