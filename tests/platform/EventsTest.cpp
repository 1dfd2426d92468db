// Listener identity and the dispatch snapshot rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/events/EventDispatcher.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"

using namespace platform;

namespace {

struct Recorder {
    EventDispatcher* target = nullptr;
    std::vector<std::string> calls;

    void first(Event&) { calls.push_back("first"); }
    void second(Event&) { calls.push_back("second"); }
    void third(Event&) { calls.push_back("third"); }
    void key(KeyboardEvent& event) { calls.push_back("key " + std::to_string(event.keyCode())); }

    // Swaps itself for `second` during its own dispatch, as the ball's
    // fall and rise handlers do.
    void swapToSecond(Event&) {
        calls.push_back("swap");
        target->removeEventListener("tick", {this, &Recorder::swapToSecond});
        target->addEventListener("tick", {this, &Recorder::second});
    }
    void addSecond(Event&) {
        calls.push_back("addSecond");
        target->addEventListener("tick", {this, &Recorder::second});
    }
    // Hand over to each other at every dispatch, as the ball's phases do.
    void toB(Event&) {
        calls.push_back("toB");
        target->removeEventListener("tick", {this, &Recorder::toB});
        target->addEventListener("tick", {this, &Recorder::toA});
    }
    void toA(Event&) {
        calls.push_back("toA");
        target->removeEventListener("tick", {this, &Recorder::toA});
        target->addEventListener("tick", {this, &Recorder::toB});
    }
    // Hands over to `editInner` and dispatches again from inside this
    // dispatch; once the inner one is over, takes `first` away.
    void editOuterAndTickAgain(Event&) {
        calls.push_back("outer");
        target->removeEventListener("tick", {this, &Recorder::editOuterAndTickAgain});
        target->addEventListener("tick", {this, &Recorder::editInner});
        Event again("tick");
        target->dispatchEvent(again);
        target->removeEventListener("tick", {this, &Recorder::first});
    }
    // Edits while both dispatches walk their lists, and leaves more
    // listeners than the outer walk holds: a list written over under the
    // outer walk would move away beneath it.
    void editInner(Event&) {
        calls.push_back("inner");
        target->removeEventListener("tick", {this, &Recorder::editInner});
        target->addEventListener("tick", {this, &Recorder::second});
        target->addEventListener("tick", {this, &Recorder::third});
    }
    void removeSecond(Event&) {
        calls.push_back("removeSecond");
        target->removeEventListener("tick", {this, &Recorder::second});
    }
};

void tick(EventDispatcher& dispatcher) {
    Event event("tick");
    dispatcher.dispatchEvent(event);
}

}  // namespace

TEST(Listener, TwoBindingsOfOneMethodOfOneObjectAreEqual) {
    Recorder a, b;
    EXPECT_EQ(Listener(&a, &Recorder::first), Listener(&a, &Recorder::first));
    EXPECT_FALSE(Listener(&a, &Recorder::first) == Listener(&a, &Recorder::second));
    EXPECT_FALSE(Listener(&a, &Recorder::first) == Listener(&b, &Recorder::first));

    Listener closure([](Event&) {});
    Listener copy = closure;
    EXPECT_EQ(closure, copy);
    EXPECT_FALSE(closure == Listener([](Event&) {}));
}

TEST(EventDispatcher, AddingTwiceRegistersOnceAndRemovingAnAbsentListenerDoesNothing) {
    EventDispatcher dispatcher;
    Recorder r;
    dispatcher.addEventListener("tick", {&r, &Recorder::first});
    dispatcher.addEventListener("tick", {&r, &Recorder::first});
    dispatcher.removeEventListener("tick", {&r, &Recorder::second});
    dispatcher.removeEventListener("other", {&r, &Recorder::first});
    tick(dispatcher);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"first"}));

    dispatcher.removeEventListener("tick", {&r, &Recorder::first});
    EXPECT_FALSE(dispatcher.hasEventListener("tick"));
    tick(dispatcher);
    EXPECT_EQ(r.calls.size(), 1u);
}

TEST(EventDispatcher, AListenerSwappedDuringItsOwnDispatchFirstRunsAtTheNext) {
    EventDispatcher dispatcher;
    Recorder r;
    r.target = &dispatcher;
    dispatcher.addEventListener("tick", {&r, &Recorder::swapToSecond});
    tick(dispatcher);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"swap"}));
    tick(dispatcher);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"swap", "second"}));
}

TEST(EventDispatcher, ADispatchWalksTheListenersTakenWhenItBegan) {
    EventDispatcher dispatcher;
    Recorder r;
    r.target = &dispatcher;
    dispatcher.addEventListener("tick", {&r, &Recorder::addSecond});
    tick(dispatcher);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"addSecond"}));

    // Removed during the dispatch: still runs in it, not in the next.
    EventDispatcher other;
    Recorder s;
    s.target = &other;
    other.addEventListener("tick", {&s, &Recorder::removeSecond});
    other.addEventListener("tick", {&s, &Recorder::second});
    tick(other);
    tick(other);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"removeSecond", "second", "removeSecond"}));
}

TEST(EventDispatcher, HandlersThatHandOverEveryDispatchKeepEachDispatchsList) {
    EventDispatcher dispatcher;
    Recorder r;
    r.target = &dispatcher;
    dispatcher.addEventListener("tick", {&r, &Recorder::toB});
    dispatcher.addEventListener("tick", {&r, &Recorder::first});
    for (int i = 0; i < 4; ++i) tick(dispatcher);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"toB", "first", "first", "toA", "first", "toB", "first",
                                                 "toA"}));
    EXPECT_EQ(dispatcher.listenerCount("tick"), 2);
}

TEST(EventDispatcher, DispatchesInsideEachOtherThatBothEditTheListenersEachWalkTheirOwnList) {
    EventDispatcher dispatcher;
    Recorder r;
    r.target = &dispatcher;
    dispatcher.addEventListener("tick", {&r, &Recorder::editOuterAndTickAgain});
    dispatcher.addEventListener("tick", {&r, &Recorder::first});
    tick(dispatcher);
    // The inner dispatch sees the outer one's edit and runs first and
    // inner; its own edit waits for the next dispatch. The outer one goes on
    // with the list it took, so `first` runs in it although it is gone by then.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"outer", "first", "inner", "first"}));
    r.calls.clear();
    tick(dispatcher);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"second", "third"}));
}

TEST(EventDispatcher, HigherPriorityRunsFirstThenOrderOfAdding) {
    EventDispatcher dispatcher;
    std::vector<int> order;
    dispatcher.addEventListener("tick", Listener([&](Event&) { order.push_back(1); }));
    dispatcher.addEventListener("tick", Listener([&](Event&) { order.push_back(2); }));
    dispatcher.addEventListener("tick", Listener([&](Event&) { order.push_back(3); }), false, 5);
    tick(dispatcher);
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));
}

TEST(EventDispatcher, TypedHandlersGetTheirEventAndRefuseOthers) {
    EventDispatcher dispatcher;
    Recorder r;
    dispatcher.addEventListener(KeyboardEvent::KEY_DOWN, {&r, &Recorder::key});
    KeyboardEvent key(KeyboardEvent::KEY_DOWN, 32);
    dispatcher.dispatchEvent(key);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"key 32"}));
    EXPECT_EQ(key.target(), &dispatcher);

    Event plain(KeyboardEvent::KEY_DOWN);
    EXPECT_THROW(dispatcher.dispatchEvent(plain), TypeError);
}

TEST(MouseEvent, ANewClickLiesAtTheOrigin) {
    MouseEvent click(MouseEvent::CLICK);
    EXPECT_EQ(click.stageX(), 0.0);
    EXPECT_EQ(click.stageY(), 0.0);
    EXPECT_EQ(click.type(), "click");
}
