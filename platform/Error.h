// Error.h — the failures the platform raises. Every failure carries a text,
// which is what the program prints when one escapes.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message), message_(message) {}

    // The whole text; what() stops at the first NUL byte.
    const std::string& message() const { return message_; }

private:
    std::string message_;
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

// The whole text of a failure, NUL bytes included.
inline std::string failureText(const std::exception& failure) {
    if (const auto* error = dynamic_cast<const Error*>(&failure)) return error->message();
    return failure.what();
}

}  // namespace platform
