#include "platform/display/Stage.h"

#include "platform/native/Native.h"

namespace platform {

Stage::Stage(int width, int height) : stageWidth_(width), stageHeight_(height) {}

std::shared_ptr<Stage> Stage::get_stage() const {
    return std::const_pointer_cast<Stage>(
        std::static_pointer_cast<const Stage>(shared_from_this()));
}

StageDisplayState Stage::displayState() const {
    const auto query = native::api().lime_stage_get_fullscreen;
    return query != nullptr && query() ? StageDisplayState::FULL_SCREEN
                                       : StageDisplayState::NORMAL;
}

void Stage::setDisplayState(StageDisplayState state) {
    LIME(lime_stage_set_fullscreen)(state == StageDisplayState::FULL_SCREEN ? 1 : 0);
}

void Stage::resize(int width, int height) {
    stageWidth_ = width;
    stageHeight_ = height;
    Event event(Event::RESIZE);
    dispatchEvent(event);
}

}  // namespace platform
