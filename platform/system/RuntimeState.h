// RuntimeState.h — the platform's process-wide state, in one place.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class DisplayObject;
class MovieClip;
class SoundChannel;
class Stage;

struct RuntimeState {
    std::shared_ptr<Stage> stage;
    std::shared_ptr<MovieClip> current;
    std::function<void()> onLoaded;
    double frameRate = 60.0;
    int color = 0xFFFFFF;
    double nextFrame = 0.0;  // on the grid of whole intervals
    double lastFrame = -1e300;
    bool closeRequested = false;
    int exitCode = 0;
    bool primaryDown = false;
    std::vector<std::shared_ptr<SoundChannel>> channels;
    // The objects of the frame being broadcast (kept to save the allocation).
    std::vector<std::shared_ptr<DisplayObject>> frameObjects;
    std::vector<std::string> args;
};

RuntimeState& runtimeState();

}  // namespace platform
