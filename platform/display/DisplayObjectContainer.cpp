/*
 * Keeps a container's ordered child list together with each child's parent link. New children go
 * through insert, which detaches them from any old parent, links them, drops the kept boxes and,
 * when the root is a Stage, sends "addedToStage" down the new subtree. A child that is already
 * here is only reordered, with no event. Hit collection builds the stage matrix of this container
 * once, then composes each child's matrix beneath it while walking depth first. Bounds recurse
 * through contentBounds in the same way.
 */
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>
#include <string>

#include "platform/Error.h"
#include "platform/display/Stage.h"

namespace platform {

namespace {

// Builds messages such as "removeChildAt : index out of bounds 5/3".
std::string outOfBounds(const char* operation, int index, int count) {
    return std::string(operation) + " : index out of bounds " + std::to_string(index) + "/" +
           std::to_string(count);
}

// Sends "addedToStage" to an object and then to its descendants.
void announceAddedToStage(const std::shared_ptr<DisplayObject>& object) {
    // The object hears the event before any of its descendants do.
    Event event(Event::ADDED_TO_STAGE);
    object->dispatchEvent(event);
    if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(object)) {
        // The handlers may edit the list; walk the children it had.
        const auto children = container->children();
        for (const auto& child : children) announceAddedToStage(child);
    }
}

}  // namespace

DisplayObjectContainer::ChildPtr DisplayObjectContainer::addChild(ChildPtr child) {
    // A child already here only moves to the end: [A, B, C] with addChild(A) becomes [B, C, A].
    // Its parent link stays and no event is sent.
    const int index = getChildIndex(child);
    if (index >= 0) {
        children_.erase(children_.begin() + index);
        children_.push_back(child);
        return child;
    }
    insert(child, numChildren());
    return child;
}

DisplayObjectContainer::ChildPtr DisplayObjectContainer::addChildAt(ChildPtr child, int index) {
    // numChildren itself is allowed and appends.
    if (index < 0 || index > numChildren()) {
        throw RangeError(outOfBounds("addChildAt", index, numChildren()));
    }
    const int present = getChildIndex(child);
    if (present >= 0) {
        children_.erase(children_.begin() + present);
        // After the erase the list is one shorter, so the index is clamped. [A, B, C] with
        // addChildAt(A, 3) erases to [B, C], then inserts at min(3, 2) = 2, giving [B, C, A].
        children_.insert(children_.begin() + std::min(index, numChildren()), child);
        return child;
    }
    insert(child, index);
    return child;
}

void DisplayObjectContainer::insert(ChildPtr child, int index) {
    // Both checks come before anything changes, so a throw leaves both lists as they were.
    if (!child) throw TypeError("addChild : child is null");
    if (child.get() == this) throw Error("addChild : an object cannot be its own child");
    // The child leaves its old container first, so it is never listed in two containers.
    if (DisplayObjectContainer* old = child->parent_) old->removeChild(child);
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    // Boxes are dropped before the announcement, so handlers that read a size measure again with
    // the new child included.
    contentChanged();
    const DisplayObject* root = this;
    while (root->parent() != nullptr) root = root->parent();
    if (dynamic_cast<const Stage*>(root) != nullptr) announceAddedToStage(child);
}

DisplayObjectContainer::ChildPtr DisplayObjectContainer::removeChild(const ChildPtr& child) {
    const int index = getChildIndex(child);
    // An object that is not a child comes back unchanged and nothing is touched.
    if (index < 0) return child;
    return removeChildAt(index);
}

DisplayObjectContainer::ChildPtr DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) {
        throw RangeError(outOfBounds("removeChildAt", index, numChildren()));
    }
    ChildPtr child = children_[index];
    children_.erase(children_.begin() + index);
    // Only the link is cleared; this call sends no event.
    child->parent_ = nullptr;
    contentChanged();
    return child;
}

DisplayObjectContainer::ChildPtr DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) {
        throw RangeError(outOfBounds("getChildAt", index, numChildren()));
    }
    return children_[index];
}

int DisplayObjectContainer::getChildIndex(const ChildPtr& child) const {
    for (int i = 0; i < numChildren(); ++i) {
        // Matches by pointer identity, not by name.
        if (children_[i] == child) return i;
    }
    return -1;
}

DisplayObjectContainer::ChildPtr DisplayObjectContainer::getChildByName(
    const std::string& name) const {
    for (const ChildPtr& child : children_) {
        if (child->name() == name) return child;
    }
    return nullptr;
}

bool DisplayObjectContainer::contains(const ChildPtr& object) const {
    // Walks up from the object. It is true for this container itself and for any descendant at any
    // depth, and false for null.
    for (const DisplayObject* at = object.get(); at != nullptr; at = at->parent()) {
        if (at == this) return true;
    }
    return false;
}

std::vector<DisplayObjectContainer::ChildPtr> DisplayObjectContainer::getObjectsUnderPoint(
    const Point& stagePoint) const {
    std::vector<ChildPtr> found;
    getObjectsUnderPoint(stagePoint, found);
    return found;
}

void DisplayObjectContainer::getObjectsUnderPoint(const Point& stagePoint,
                                                  std::vector<ChildPtr>& found) const {
    // Each concat puts the next ancestor's matrix after the ones so far, so the product maps this
    // container's units to the root's.
    Matrix world = matrix();
    for (const DisplayObject* up = parent(); up != nullptr; up = up->parent()) {
        world.concat(up->matrix());
    }
    // The list is emptied only here, after the matrix is built, so a caller may reuse it every
    // frame.
    found.clear();
    collectUnderPoint(stagePoint, world, found);
}

void DisplayObjectContainer::collectUnderPoint(const Point& stagePoint, const Matrix& world,
                                               std::vector<ChildPtr>& out) const {
    for (const ChildPtr& child : children_) {
        // A hidden child is skipped together with its whole subtree.
        if (!child->visible()) continue;
        Matrix childWorld = child->matrix();
        childWorld.concat(world);
        if (child->hasOwnContent()) {
            Matrix toLocal = childWorld;
            // A matrix that cannot be inverted, such as scale 0, gives no local point. That
            // child's own test is skipped, but its children are still visited.
            if (toLocal.invert()) {
                const Point local = toLocal.transformPoint(stagePoint);
                if (child->hitTestOwnContent(local.x, local.y)) out.push_back(child);
            }
        }
        // Descending after the child's own test puts a parent before its children in the list.
        if (auto container = dynamic_cast<const DisplayObjectContainer*>(child.get())) {
            container->collectUnderPoint(stagePoint, childWorld, out);
        }
    }
}

// Own content plus each child's box under the child's matrix followed by toTarget, recursing
// through nested containers.
Bounds DisplayObjectContainer::contentBounds(const Matrix& toTarget) const {
    Bounds box = ownBounds(toTarget);
    for (const ChildPtr& child : children_) {
        Matrix childToTarget = child->matrix();
        childToTarget.concat(toTarget);
        box.add(child->contentBounds(childToTarget));
    }
    return box;
}

}  // namespace platform
