// DisplayObjectContainer.h — a display object with an ordered list of
// children; index 0 is drawn first, at the bottom.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/geom/Point.h"

namespace platform {

class DisplayObjectContainer : public DisplayObject {
public:
    using ChildPtr = std::shared_ptr<DisplayObject>;

    // Appends the child on top; a child already here moves to the top, one
    // of another container leaves it first. When this container is on the
    // stage, the child and its descendants get "addedToStage" during the call.
    ChildPtr addChild(ChildPtr child);
    // Inserts at `index` (0..numChildren) and moves the children from there up by one.
    ChildPtr addChildAt(ChildPtr child, int index);
    // A child that is not here is ignored.
    ChildPtr removeChild(const ChildPtr& child);
    ChildPtr removeChildAt(int index);
    // Raises RangeError "getChildAt : index out of bounds <index>/<count>".
    ChildPtr getChildAt(int index) const;
    // -1 when the object is not a child of this container.
    int getChildIndex(const ChildPtr& child) const;
    // The first child, in index order, with that name; null when none has it.
    ChildPtr getChildByName(const std::string& name) const;
    int numChildren() const { return static_cast<int>(children_.size()); }
    bool contains(const ChildPtr& object) const;
    const std::vector<ChildPtr>& children() const { return children_; }

    // Every object under a point given in stage coordinates whose own drawn
    // content holds the point: this container first, then its children in
    // index order, depth first. Objects that draw nothing themselves are left
    // out; the test is on the drawn shape, not on the box.
    std::vector<ChildPtr> getObjectsUnderPoint(const Point& stagePoint) const;
    // The same into a list the caller keeps (it is emptied first), so that
    // a test made every frame takes nothing from the heap.
    virtual void getObjectsUnderPoint(const Point& stagePoint, std::vector<ChildPtr>& found) const;

    Bounds contentBounds(const Matrix& toTarget) const override;

private:
    void insert(ChildPtr child, int index);
    void collectUnderPoint(const Point& stagePoint, const Matrix& world,
                           std::vector<ChildPtr>& out) const;

    std::vector<ChildPtr> children_;
};

}  // namespace platform
