// Listener.h — an event handler: a method bound to an object, or a closure.
//
// Two bindings of the same method of the same object compare equal, so
// adding one twice registers it once and removing a fresh binding removes
// the registered one. A closure is equal only to copies of itself.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>

#include "platform/Error.h"
#include "platform/events/Event.h"

namespace platform {

class Listener {
public:
    // A method `void Obj::method(Ev&)` of `object`, where Ev is Event or a
    // subclass; an event of another class reaching it raises a TypeError.
    template <class Obj, class Ev>
    Listener(Obj* object, void (Obj::*method)(Ev&))
        : object_(object), methodType_(&typeid(method)), invoke_(&callMethod<Obj, Ev>) {
        static_assert(sizeof(method) <= sizeof(methodBytes_), "member pointer too large");
        std::memcpy(methodBytes_.data(), &method, sizeof(method));
    }

    // A free closure; it has an identity of its own.
    explicit Listener(std::function<void(Event&)> closure);

    void operator()(Event& event) const {
        if (invoke_ != nullptr) {
            invoke_(*this, event);
        } else {
            call_(event);
        }
    }

    bool operator==(const Listener& other) const;

private:
    // A method binding is called through a plain function made for its
    // types, so making, copying and comparing one takes nothing from the
    // heap: the game swaps its handlers often.
    template <class Obj, class Ev>
    static void callMethod(const Listener& self, Event& event) {
        void (Obj::*method)(Ev&);
        std::memcpy(&method, self.methodBytes_.data(), sizeof(method));
        Ev* typed = dynamic_cast<Ev*>(&event);
        if (typed == nullptr) {
            throw TypeError("Type Coercion failed: event \"" + event.type() +
                            "\" cannot be handled as " + typeid(Ev).name());
        }
        Obj* object = static_cast<Obj*>(const_cast<void*>(self.object_));
        (object->*method)(*typed);
    }

    const void* object_ = nullptr;
    const std::type_info* methodType_ = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> methodBytes_{};
    void (*invoke_)(const Listener&, Event&) = nullptr;
    std::uint64_t closureId_ = 0;
    std::function<void(Event&)> call_;
};

}  // namespace platform
