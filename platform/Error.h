// Error.h — the failures the platform raises. Every failure carries a text,
// which is what the program prints when one escapes.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// An index outside the valid range (getChildAt, addChildAt, ...).
class RangeError : public Error {
public:
    using Error::Error;
};

// A value of the wrong kind (an event handed to a handler of another class).
class TypeError : public Error {
public:
    using Error::Error;
};

// Reading past the end of a byte array.
class EOFError : public Error {
public:
    using Error::Error;
};

}  // namespace platform
