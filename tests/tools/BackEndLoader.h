// BackEndLoader.h — the build's own lime.ndll, opened from the output folder,
// to load generated files the way the game does.
#pragma once

#include <filesystem>

namespace quolm::tooltest {

// The size the back end decodes a picture at; false when it cannot.
bool backEndPictureSize(const std::filesystem::path& path, int& width, int& height);
// Whether the back end loads the file as a sound (with no sound device).
bool backEndLoadsSound(const std::filesystem::path& path, bool music);

}  // namespace quolm::tooltest
