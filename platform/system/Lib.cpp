/*
 * Application-level calls over Runtime and the back end. setPackage forwards its strings, and
 * create fills in defaults and hands off to Runtime::createWindow. current makes the root
 * MovieClip lazily in the shared runtime state. close routes closing through Runtime, and rethrow
 * is where failures end up.
 */
#include "platform/system/Lib.h"

#include <cstdio>
#include <cstdlib>

#include "platform/display/LoaderInfo.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/UncaughtErrorEvent.h"
#include "platform/native/Native.h"
#include "platform/system/Runtime.h"
#include "platform/system/RuntimeState.h"

namespace platform {

void Lib::setPackage(const std::string& company, const std::string& file,
                     const std::string& packageId, const std::string& version) {
    LIME(lime_set_package)(company.c_str(), file.c_str(), packageId.c_str(), version.c_str());
}

void Lib::create(std::function<void()> onLoaded, int width, int height,
                 std::optional<double> frameRate, std::optional<int> color,
                 std::optional<int> flags, const std::string& title,
                 std::shared_ptr<BitmapData>) {
    // Empty optionals fall back to 60 frames per second, white and no flags.
    Runtime::createWindow(std::move(onLoaded), width, height, frameRate.value_or(60.0),
                          color.value_or(0xFFFFFF), flags.value_or(0), title);
}

std::shared_ptr<MovieClip> Lib::current() {
    RuntimeState& state = runtimeState();
    if (!state.current) {
        state.current = std::make_shared<MovieClip>();
        // Before the stage exists, the clip is only stored; stageReady attaches it later.
        if (state.stage) state.stage->addChildAt(state.current, 0);
    }
    return state.current;
}

void Lib::close() { Runtime::requestClose(); }

void Lib::rethrow(const std::string& errorText) {
    RuntimeState& state = runtimeState();
    // Without a root container with loader info, no event is sent and the process always ends.
    if (state.current && state.current->loaderInfo()) {
        UncaughtErrorEvent event(errorText);
        state.current->loaderInfo()->uncaughtErrorEvents().dispatchEvent(event);
        if (event.isDefaultPrevented()) return;
    }
    // Standard output is flushed first so its pending text appears before the error line.
    std::fflush(stdout);
    const std::string line = errorText + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    // _Exit ends at once, without destructors or atexit handlers.
    std::_Exit(1);
}

}  // namespace platform
