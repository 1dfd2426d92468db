// Stage.h — the root of the display list: the window's client area.
#pragma once

#include <functional>
#include <memory>

#include "platform/display/DisplayObjectContainer.h"

namespace platform {

enum class StageAlign { TOP, BOTTOM, LEFT, RIGHT, TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT };
enum class StageScaleMode { EXACT_FIT, NO_BORDER, NO_SCALE, SHOW_ALL };
enum class StageDisplayState { NORMAL, FULL_SCREEN };

class Stage : public DisplayObjectContainer {
public:
    Stage(int width, int height);

    // The client size in pixels, as the back end last reported it.
    int stageWidth() const { return stageWidth_; }
    int stageHeight() const { return stageHeight_; }

    StageAlign align() const { return align_; }
    void setAlign(StageAlign align) { align_ = align; }
    StageScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(StageScaleMode mode) { scaleMode_ = mode; }
    double frameRate() const { return frameRate_; }
    void setFrameRate(double rate) { frameRate_ = rate; }
    // Background colour 0xRRGGBB, drawn opaque.
    int color() const { return color_; }
    void setColor(int color) { color_ = color; }

    StageDisplayState displayState() const;
    void setDisplayState(StageDisplayState state);

    // Called when the back end reports a quit; the platform sets Lib::close.
    std::function<void()> onQuit;

    std::shared_ptr<Stage> get_stage() const override;

    // As for any container, except that the stage's backdrop comes first
    // under every point, on the stage or past its edges. The backdrop is the
    // lowest of the stage's own children that draws anything, when that
    // child is a picture: it is the ground everything else stands on, even
    // where the window has grown past the picture's size.
    using DisplayObjectContainer::getObjectsUnderPoint;
    void getObjectsUnderPoint(const Point& stagePoint, std::vector<ChildPtr>& found) const override;
    ChildPtr backdrop() const;

    // The back end reports a new client size: stores it and sends "resize".
    void resize(int width, int height);

private:
    int stageWidth_;
    int stageHeight_;
    StageAlign align_ = StageAlign::TOP_LEFT;
    StageScaleMode scaleMode_ = StageScaleMode::SHOW_ALL;
    double frameRate_ = 60.0;
    int color_ = 0xFFFFFF;
};

}  // namespace platform
