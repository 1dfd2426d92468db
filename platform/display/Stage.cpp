/*
 * Implements the stage's backdrop lookup and hit ordering, full-screen state through the native
 * back end, and resize notification.
 */
#include "platform/display/Stage.h"

#include <algorithm>

#include "platform/display/Bitmap.h"
#include "platform/native/Native.h"

namespace platform {

Stage::Stage(int width, int height) : stageWidth_(width), stageHeight_(height) {}

std::shared_ptr<Stage> Stage::get_stage() const {
    return std::const_pointer_cast<Stage>(
        std::static_pointer_cast<const Stage>(shared_from_this()));
}

// Only the first child that draws anything decides: when it is hidden or not a Bitmap, there is no
// backdrop and later children are not looked at.
DisplayObjectContainer::ChildPtr Stage::backdrop() const {
    for (const ChildPtr& child : children()) {
        if (!child->hasOwnContent()) continue;
        if (!child->visible() || !std::dynamic_pointer_cast<Bitmap>(child)) return nullptr;
        return child;
    }
    return nullptr;
}

void Stage::getObjectsUnderPoint(const Point& stagePoint, std::vector<ChildPtr>& found) const {
    DisplayObjectContainer::getObjectsUnderPoint(stagePoint, found);
    if (ChildPtr ground = backdrop()) {
        // The backdrop is removed from wherever the base search put it, if anywhere, and placed
        // first, so it is listed even when the point misses it.
        found.erase(std::remove(found.begin(), found.end(), ground), found.end());
        found.insert(found.begin(), std::move(ground));
    }
}

StageDisplayState Stage::displayState() const {
    const auto query = native::api().lime_stage_get_fullscreen;
    // When the native table has no fullscreen query, the state reads as NORMAL.
    return query != nullptr && query() ? StageDisplayState::FULL_SCREEN
                                       : StageDisplayState::NORMAL;
}

void Stage::setDisplayState(StageDisplayState state) {
    LIME(lime_stage_set_fullscreen)(state == StageDisplayState::FULL_SCREEN ? 1 : 0);
}

void Stage::resize(int width, int height) {
    stageWidth_ = width;
    stageHeight_ = height;
    // The new size is stored before dispatch, so resize listeners read it.
    Event event(Event::RESIZE);
    dispatchEvent(event);
}

}  // namespace platform
