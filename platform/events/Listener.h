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
        : object_(object), methodType_(&typeid(method)) {
        static_assert(sizeof(method) <= sizeof(methodBytes_), "member pointer too large");
        std::memcpy(methodBytes_.data(), &method, sizeof(method));
        call_ = [object, method](Event& event) {
            Ev* typed = dynamic_cast<Ev*>(&event);
            if (typed == nullptr) {
                throw TypeError("Type Coercion failed: event \"" + event.type() +
                                "\" cannot be handled as " + typeid(Ev).name());
            }
            (object->*method)(*typed);
        };
    }

    // A free closure; it has an identity of its own.
    explicit Listener(std::function<void(Event&)> closure);

    void operator()(Event& event) const { call_(event); }

    bool operator==(const Listener& other) const;

private:
    const void* object_ = nullptr;
    const std::type_info* methodType_ = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> methodBytes_{};
    std::uint64_t closureId_ = 0;
    std::function<void(Event&)> call_;
};

}  // namespace platform
