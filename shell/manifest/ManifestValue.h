// ManifestValue.h — the values the manifest reader gives back: null, 32-bit
// integers, texts, arrays and records.
//
// Texts, arrays and records are owned by the ManifestReader that read them
// and are reached through pointers, so a reference ("r" or "R") yields the
// very same object, cycles cost nothing, and a text referred to a million
// times is stored once.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quolm {

struct ManifestArray;
struct ManifestRecord;

// std::monostate is null.
using ManifestValue = std::variant<std::monostate, std::int32_t, const std::string*,
                                   const ManifestArray*, const ManifestRecord*>;

// One item of an array. A run of nulls ("u" and a count) is kept as one item
// with that count, so a hostile count costs no memory.
struct ManifestElement {
    ManifestValue value;
    std::uint32_t count = 1;
};

struct ManifestArray {
    std::vector<ManifestElement> elements;

    // The number of elements, every null of a run counted.
    std::uint64_t length() const {
        std::uint64_t total = 0;
        for (const ManifestElement& element : elements) total += element.count;
        return total;
    }
};

struct ManifestRecord {
    // Keys point into the reader's text table; a later key replaces the value.
    std::map<std::string_view, ManifestValue> fields;

    // The field's value, or null when the record has no such field.
    const ManifestValue* field(std::string_view name) const {
        const auto found = fields.find(name);
        return found == fields.end() ? nullptr : &found->second;
    }
};

// A field taken as a text: a text unchanged, an integer as its decimal text,
// a missing field or null as none. An array or a record raises an Error
// naming the field.
std::optional<std::string> manifestFieldText(const ManifestRecord& record, std::string_view name);

}  // namespace quolm
