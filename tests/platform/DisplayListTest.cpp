// Children, their order, the errors of bad indexes, and "addedToStage".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/system/Lib.h"

using namespace platform;

namespace {

// Makes a fresh sprite with a name, so the tests below can read child order back as a list of
// names.
std::shared_ptr<Sprite> named(const std::string& name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->setName(name);
    return sprite;
}

// Gives the children's names in index order, index 0 first.
std::vector<std::string> names(const DisplayObjectContainer& container) {
    std::vector<std::string> out;
    for (const auto& child : container.children()) out.push_back(child->name());
    return out;
}

}  // namespace

TEST(DisplayObjectContainer, AddChildAppendsAndMovesAPresentChildToTheTop) {
    Sprite parent;
    auto a = named("a"), b = named("b"), c = named("c");
    parent.addChild(a);
    parent.addChild(b);
    parent.addChild(c);
    // Adding a child that is already present takes it from its place and appends it, so the count
    // stays three and the order becomes b, c, a.
    parent.addChild(a);
    EXPECT_EQ(names(parent), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(a->parent(), &parent);
}

TEST(DisplayObjectContainer, AddChildAtShiftsTheRestUp) {
    Sprite parent;
    auto a = named("a"), b = named("b"), c = named("c"), d = named("d");
    parent.addChild(a);
    parent.addChild(b);
    parent.addChild(c);
    // Index 1 puts d before b, and b and c shift up one each, which moves b from index 1 to 2.
    parent.addChildAt(d, 1);
    EXPECT_EQ(names(parent), (std::vector<std::string>{"a", "d", "b", "c"}));
    EXPECT_EQ(parent.getChildIndex(b), 2);
    // An index equal to the count (4 of 4) is accepted and appends, while one past that is
    // refused, as the error cases below show.
    parent.addChildAt(named("end"), 4);
    EXPECT_EQ(parent.getChildAt(4)->name(), "end");
}

TEST(DisplayObjectContainer, AChildMovesFromItsOldContainer) {
    Sprite first, second;
    auto a = named("a");
    first.addChild(a);
    // The child first leaves its old container, which is left with no children.
    second.addChild(a);
    EXPECT_EQ(first.numChildren(), 0);
    EXPECT_EQ(a->parent(), &second);
}

TEST(DisplayObjectContainer, RemovingAnAbsentChildIsIgnored) {
    Sprite parent;
    auto a = named("a"), stranger = named("stranger");
    parent.addChild(a);
    // A child that is not in the list is skipped without an error.
    parent.removeChild(stranger);
    EXPECT_EQ(parent.numChildren(), 1);
    parent.removeChild(a);
    EXPECT_EQ(parent.numChildren(), 0);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(parent.getChildIndex(a), -1);
}

TEST(DisplayObjectContainer, BadIndexesRaiseRangeErrorsWithIndexAndCount) {
    Sprite parent;
    parent.addChild(named("a"));
    parent.addChild(named("b"));
    parent.addChild(named("c"));
    struct Case {
        std::function<void()> call;
        std::string text;
    };
    // With three children, valid indexes run from 0 to 2, and addChildAt also accepts 3. Each
    // message names the method, the bad index and the count, and no failed call changes the count.
    const Case cases[] = {
        {[&] { parent.getChildAt(3); }, "getChildAt : index out of bounds 3/3"},
        {[&] { parent.getChildAt(-1); }, "getChildAt : index out of bounds -1/3"},
        {[&] { parent.removeChildAt(7); }, "removeChildAt : index out of bounds 7/3"},
        {[&] { parent.addChildAt(named("x"), 4); }, "addChildAt : index out of bounds 4/3"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Reached only if the call returned normally; the loop goes on to the next case either
            // way.
            ADD_FAILURE() << "no failure for " << c.text;
        } catch (const RangeError& failure) {
            EXPECT_EQ(std::string(failure.what()), c.text);
        }
    }
}

TEST(DisplayObjectContainer, GetChildByNameGivesTheFirstInIndexOrder) {
    Sprite parent;
    auto first = named("Arc"), second = named("Arc");
    parent.addChild(named("Background"));
    parent.addChild(first);
    parent.addChild(second);
    // Both children are named "Arc", and the lookup returns the one at the lower index.
    EXPECT_EQ(parent.getChildByName("Arc"), first);
    EXPECT_EQ(parent.getChildByName("HelpBitmap"), nullptr);
}

TEST(Stage, AddedToStageArrivesDuringAddChildOnlyOnTheStage) {
    HeadlessApp app;
    app.start();
    std::vector<std::string> arrived;
    auto parent = named("parent"), child = named("child");
    for (auto& object : {parent, child}) {
        object->addEventListener(Event::ADDED_TO_STAGE,
                                 Listener([&arrived, name = object->name()](Event&) {
                                     arrived.push_back(name);
                                 }));
    }
    // The parent is not on the stage yet, so no ADDED_TO_STAGE event fires and the child has no
    // stage.
    parent->addChild(child);
    EXPECT_TRUE(arrived.empty());
    EXPECT_EQ(child->stage(), nullptr);

    // Attaching the parent to the root sends the event to the parent first, then to its child, all
    // within this call.
    Lib::current()->addChild(parent);
    EXPECT_EQ(arrived, (std::vector<std::string>{"parent", "child"}));
    EXPECT_EQ(child->stage(), app.stage());
}

TEST(Lib, TheRootContainerIsMadeAtFirstUseAtStageIndexZero) {
    HeadlessApp app;
    // Lib::current() makes the root on its first use and places it at index 0 of the stage; later
    // calls return that same object.
    app.start([] {
        auto stage = Lib::current()->stage();
        ASSERT_TRUE(stage);
        EXPECT_EQ(stage->getChildAt(0), Lib::current());
    });
    EXPECT_EQ(app.stage()->numChildren(), 1);
    EXPECT_EQ(Lib::current(), Lib::current());
}
