// ManifestReader.h — reads the manifest's compact text serialization.
//
// Tokens, each starting with one letter, nothing between them:
//   a ... h      array          u<n>      n nulls (inside an array only)
//   o k v ... g  record         y<n>:...  text of n encoded bytes
//   R<i>         earlier text   r<i>      earlier array or record
//   n            null           i<n>      integer            z   zero
// Texts are URL-style encoded ("+" is a blank, "%2F" is "/"). One value is
// read from the first byte on; whatever follows it is ignored.
//
// The manifest is the program's one parser of outside data, so the reader
// keeps its own stack instead of recursing: no nesting depth can overflow
// the C++ stack, and every fault ends in an Error with one of these texts:
//   "Invalid char <byte> at position <n>"   "Invalid string length"
//   "Invalid string reference"              "Invalid reference"
//   "Invalid object"                        "Invalid object key"
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "shell/manifest/ManifestValue.h"

namespace quolm {

class ManifestReader {
public:
    // Reads one value from the start of `text`; raises platform::Error at the
    // first fault. The value and everything it points to live as long as
    // the reader.
    explicit ManifestReader(std::string_view text);
    ManifestReader(const ManifestReader&) = delete;
    ManifestReader& operator=(const ManifestReader&) = delete;

    const ManifestValue& value() const { return value_; }
    // Where reading stopped: the byte after the value.
    std::size_t position() const { return position_; }

    // The URL-style decoding of texts, exposed for the writer's tests.
    static std::string decode(std::string_view encoded);

private:
    ManifestValue read();

    std::string_view text_;
    std::size_t position_ = 0;
    // Deques keep their elements in place as they grow, so pointers into
    // them stay valid.
    std::deque<std::string> texts_;
    std::deque<ManifestArray> arrays_;
    std::deque<ManifestRecord> records_;
    // Arrays and records in the order they were opened (the "r" table).
    std::deque<ManifestValue> objects_;
    ManifestValue value_;
};

}  // namespace quolm
