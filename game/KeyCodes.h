// KeyCodes.h — the keys the game reacts to, as the platform reports them
// (letters as upper-case codes whatever their case).
#pragma once

namespace quolm::keys {

constexpr int kLineFeed = 10;
constexpr int kEscape = 27;
constexpr int kSpace = 32;
constexpr int kLeft = 37;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kA = 65;
constexpr int kD = 68;
constexpr int kQ = 81;
constexpr int kS = 83;

}  // namespace quolm::keys
