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
// The manifest is the program's one parser of outside data. The reader keeps
// its own stack instead of recursing, holds every value in a few compact
// tables (a value is 8 bytes, an item of an array 8, a field of a record
// 12), and refuses what lies past its limits (ManifestLimits). Every fault
// ends in an Error with one of these texts:
//   "Invalid char <byte> at position <n>"   "Invalid string length"
//   "Invalid string reference"              "Invalid reference"
//   "Invalid object"                        "Invalid object key"
//   "The manifest holds more than <n> bytes"
//   "Nesting deeper than <n> at position <n>"
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "shell/manifest/ManifestLimits.h"
#include "shell/manifest/ManifestValue.h"

namespace quolm {

class ManifestReader {
public:
    // Reads one value from the start of `text` (needed only while the
    // reader is made); raises platform::Error at the first fault.
    explicit ManifestReader(std::string_view text, const ManifestLimits& limits = {});
    ManifestReader(const ManifestReader&) = delete;
    ManifestReader& operator=(const ManifestReader&) = delete;

    ManifestValue value() const { return value_; }
    // Where reading stopped: the byte after the value.
    std::size_t position() const { return position_; }

    // What a value of this reader holds. Each raises an Error for a value of
    // another kind.
    std::string_view text(ManifestValue text) const;
    std::int32_t integer(ManifestValue integer) const;
    // An array's items in order: its values, a run of nulls as one item.
    std::size_t itemCount(ManifestValue array) const;
    ManifestValue item(ManifestValue array, std::size_t index) const;
    // The number of an array's elements, every null of a run counted.
    std::uint64_t length(ManifestValue array) const;
    // A record's fields, each key once: a later key replaced the value.
    std::size_t fieldCount(ManifestValue record) const;
    // The field's value; none when the record has no such field.
    std::optional<ManifestValue> field(ManifestValue record, std::string_view name) const;

    // The URL-style decoding of texts, exposed for the writer's tests.
    static std::string decode(std::string_view encoded);

private:
    struct Text {
        std::uint32_t end;  // in decoded_, where the text's bytes end
        std::uint32_t key;  // its key number once used as a key
    };
    // An array's items or a record's fields: where they lie in their table.
    struct Object {
        ManifestKind kind;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    // Keys are numbered by their text, so equal keys compare as numbers.
    struct Field {
        std::uint32_t key;
        ManifestValue value;
    };

    void read();
    std::uint32_t keyOf(std::uint32_t text);
    const Object& object(ManifestValue value, ManifestKind kind) const;

    std::string_view input_;
    ManifestLimits limits_;
    std::size_t position_ = 0;
    // Every text's decoded bytes one after another, its room taken once (no
    // text decodes longer than it is written), so views into it stay valid.
    std::string decoded_;
    // The text table ("R"), in reading order.
    std::deque<Text> texts_;
    // Key texts to their numbers.
    std::unordered_map<std::string_view, std::uint32_t> keys_;
    // Arrays and records in the order they were opened (the "r" table).
    std::deque<Object> objects_;
    // Items of closed arrays and fields of closed records, each one's own
    // together; a record's sorted by key. Deques grow without moving what
    // they hold, so growing never holds two copies.
    std::deque<ManifestValue> items_;
    std::deque<Field> fields_;
    ManifestValue value_;
};

}  // namespace quolm
