// ManifestReader.cpp — one pass over the manifest text with an explicit
// stack of the arrays and records still open.
#include "shell/manifest/ManifestReader.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/Error.h"

namespace quolm {

using platform::Error;

namespace {

// Key numbers are counted up from 0 by keys_.size(), so the largest 32-bit value can mark "no key
// yet" in both Frame and Text.
constexpr std::uint32_t kNoKey = std::numeric_limits<std::uint32_t>::max();

// An array or a record whose closing letter has not come yet.
struct Frame {
    // The index of this array or record in objects_, so its Object entry can be filled in when it
    // closes.
    std::uint32_t object;
    bool record;
    // Where its items or fields begin on the stack of those still open.
    std::size_t mark;
    // In a record: the key read, whose value comes next; kNoKey while a key
    // (or the closing "g") is expected.
    std::uint32_t key = kNoKey;
};

// Any byte that is not a hex digit counts as 0, so "%zz" decodes to the byte 0 rather than
// raising.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Appends to `out`, one output byte for each plain byte or each three-byte escape, so the result
// is never longer than `encoded`. For example, "a%2Fb+c" becomes "a/b c".
void decodeInto(std::string_view encoded, std::string& out) {
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < encoded.size()) {
            out += static_cast<char>(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2]));
            i += 2;
        } else {
            // Also a "%" among the last two bytes: it stands for itself.
            out += c;
        }
    }
}

}  // namespace

// The whole value is read here, and input_ is then cleared, so that no later call can look at text
// the caller may already have freed.
ManifestReader::ManifestReader(std::string_view text, const ManifestLimits& limits)
    : input_(text), limits_(limits) {
    read();
    input_ = std::string_view();
}

// Reserving the encoded size is enough, because decoding never lengthens a text.
std::string ManifestReader::decode(std::string_view encoded) {
    std::string out;
    out.reserve(encoded.size());
    decodeInto(encoded, out);
    return out;
}

// Only each text's end is stored; it begins where the one before it ends. With texts "id" and
// "ab", the ends are 2 and 4, so text 1 is decoded_[2, 4).
std::string_view ManifestReader::text(ManifestValue value) const {
    if (value.kind != ManifestKind::Text || value.payload >= texts_.size()) throw Error("The value is not a text");
    const std::uint32_t begin = value.payload == 0 ? 0 : texts_[value.payload - 1].end;
    return std::string_view(decoded_).substr(begin, texts_[value.payload].end - begin);
}

// The payload holds the integer's 32 bits, so "i-5", stored as 0xFFFFFFFB, reads back as -5.
std::int32_t ManifestReader::integer(ManifestValue value) const {
    if (value.kind != ManifestKind::Integer) throw Error("The value is not an integer");
    return static_cast<std::int32_t>(value.payload);
}

// Both the kind and the index range are checked, so a value from another reader or a made-up
// payload raises instead of indexing past objects_.
const ManifestReader::Object& ManifestReader::object(ManifestValue value, ManifestKind kind) const {
    if (value.kind != kind || value.payload >= objects_.size()) {
        throw Error(kind == ManifestKind::Array ? "The value is not an array" : "The value is not a record");
    }
    return objects_[value.payload];
}

std::size_t ManifestReader::itemCount(ManifestValue array) const { return object(array, ManifestKind::Array).count; }

ManifestValue ManifestReader::item(ManifestValue array, std::size_t index) const {
    const Object& items = object(array, ManifestKind::Array);
    if (index >= items.count) throw Error("No item " + std::to_string(index));
    return items_[items.first + index];
}

// Counted in 64 bits because runs add up past 32 bits. For example, the items n, u3 and i1 give 1
// + 3 + 1 = 5.
std::uint64_t ManifestReader::length(ManifestValue array) const {
    const Object& items = object(array, ManifestKind::Array);
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < items.count; ++i) {
        const ManifestValue item = items_[items.first + i];
        total += item.kind == ManifestKind::NullRun ? item.payload : 1;
    }
    return total;
}

std::size_t ManifestReader::fieldCount(ManifestValue record) const { return object(record, ManifestKind::Record).count; }

// A name that was never read as a key has no number, so no record can hold it. Otherwise the
// record's fields are sorted by key number, which allows a binary search.
std::optional<ManifestValue> ManifestReader::field(ManifestValue record, std::string_view name) const {
    const Object& fields = object(record, ManifestKind::Record);
    const auto key = keys_.find(name);
    if (key == keys_.end()) return std::nullopt;
    const auto begin = fields_.begin() + fields.first;
    const auto end = begin + fields.count;
    const auto found = std::lower_bound(begin, end, key->second,
                                        [](const Field& field, std::uint32_t wanted) { return field.key < wanted; });
    if (found == end || found->key != key->second) return std::nullopt;
    return found->value;
}

// try_emplace keeps an existing number, so two separately written "id" texts share one key number.
// The map's views point into decoded_, which never reallocates.
std::uint32_t ManifestReader::keyOf(std::uint32_t text) {
    Text& entry = texts_[text];
    // Hashed once per text, however often it is used as a key.
    if (entry.key == kNoKey) {
        const auto number = static_cast<std::uint32_t>(keys_.size());
        entry.key = keys_.try_emplace(this->text({ManifestKind::Text, text}), number).first->second;
    }
    return entry.key;
}

void ManifestReader::read() {
    // Text ends and table indices are stored in 32 bits, so the input is capped at that range even
    // when the limit allows more.
    const std::size_t maxBytes = std::min<std::size_t>(limits_.maxBytes, std::numeric_limits<std::uint32_t>::max());
    if (input_.size() > maxBytes) throw Error("The manifest holds more than " + std::to_string(maxBytes) + " bytes");
    // Reserving the input's size up front means decoded_ never reallocates, because the decoded
    // texts never exceed the input. This keeps the string_view keys in keys_ valid.
    decoded_.reserve(input_.size());

    const std::size_t size = input_.size();
    // Bytes are read as unsigned, so 0xFF stays 255 and only the end of input gives -1.
    const auto peek = [&]() -> int {
        return position_ < size ? static_cast<unsigned char>(input_[position_]) : -1;
    };
    // An optional "-", then digits up to the first other byte; no digits is
    // 0. Computed in 32 bits and wrapping, like every number of the format.
    const auto decimal = [&]() -> std::int32_t {
        // For example, "-12x" reads "-" and then 12, stops at "x" and yields -12. "4294967297"
        // wraps to 1.
        bool negative = false;
        if (peek() == '-') {
            negative = true;
            ++position_;
        }
        std::uint32_t value = 0;
        for (int c = peek(); c >= '0' && c <= '9'; c = peek()) {
            value = value * 10u + static_cast<std::uint32_t>(c - '0');
            ++position_;
        }
        if (negative) value = 0u - value;
        return static_cast<std::int32_t>(value);
    };

    // The items and fields of the arrays and records still open: each
    // object's own lie together at the top when it closes, and move to
    // their table then.
    std::deque<ManifestValue> openItems;
    std::deque<Field> openFields;
    std::vector<Frame> open;
    // The items from frame.mark up to the top belong to this array. They are copied to the end of
    // items_ as one block, and then dropped from the open stack.
    const auto closeArray = [&](const Frame& frame) {
        Object& array = objects_[frame.object];
        array.first = static_cast<std::uint32_t>(items_.size());
        array.count = static_cast<std::uint32_t>(openItems.size() - frame.mark);
        items_.insert(items_.end(), openItems.begin() + static_cast<std::ptrdiff_t>(frame.mark), openItems.end());
        openItems.resize(frame.mark);
    };
    // The stable sort keeps the reading order among equal keys, so the last value read for a key
    // ends its run and is the only one kept. For example, "o" a:1 a:2 "g" keeps a:2.
    const auto closeRecord = [&](const Frame& frame) {
        const auto begin = openFields.begin() + static_cast<std::ptrdiff_t>(frame.mark);
        std::stable_sort(begin, openFields.end(), [](const Field& a, const Field& b) { return a.key < b.key; });
        Object& record = objects_[frame.object];
        record.first = static_cast<std::uint32_t>(fields_.size());
        // Of equal keys the last read wins.
        for (auto field = begin; field != openFields.end(); ++field) {
            if (field + 1 == openFields.end() || (field + 1)->key != field->key) fields_.push_back(*field);
        }
        record.count = static_cast<std::uint32_t>(fields_.size() - record.first);
        openFields.resize(frame.mark);
    };

    // Each pass finishes at most one value and hands it to its parent; a run of nulls and an
    // opening letter continue without one.
    for (;;) {
        ManifestValue value;
        bool closed = false;

        // Inside an array or a record, its own letters come first.
        if (!open.empty()) {
            // top refers into `open`, so its object is read before pop_back invalidates it.
            const Frame& top = open.back();
            if (!top.record) {
                if (peek() == 'h') {
                    ++position_;
                    closeArray(top);
                    value = {ManifestKind::Array, top.object};
                    open.pop_back();
                    closed = true;
                } else if (peek() == 'u') {
                    ++position_;
                    const std::int32_t count = decimal();
                    // A run below 1 adds nothing.
                    if (count > 0) openItems.push_back({ManifestKind::NullRun, static_cast<std::uint32_t>(count)});
                    // A run is not a value and must not reach the code that hands values to their
                    // parent.
                    continue;
                }
            } else if (top.key == kNoKey) {
                // Input ending while a key or "g" is expected raises "Invalid object". Inside an
                // array, the end of input falls through to the default case instead.
                if (position_ >= size) throw Error("Invalid object");
                if (peek() == 'g') {
                    ++position_;
                    closeRecord(top);
                    value = {ManifestKind::Record, top.object};
                    open.pop_back();
                    closed = true;
                }
            }
        }

        if (!closed) {
            const std::size_t at = position_;
            const int c = peek();
            // At the end of input, position_ stays put and c is -1, which the switch sends to its
            // default case.
            if (c >= 0) ++position_;
            switch (c) {
                case 'n': value = {ManifestKind::Null, 0}; break;
                case 'z': value = {ManifestKind::Integer, 0}; break;
                case 'i': value = {ManifestKind::Integer, static_cast<std::uint32_t>(decimal())}; break;
                case 'y': {
                    const std::int32_t length = decimal();
                    if (peek() != ':') throw Error("Invalid string length");
                    ++position_;
                    // The length is checked against the bytes still left, so substr and the
                    // advance that follows stay inside the input.
                    if (length < 0 || static_cast<std::size_t>(length) > size - position_) {
                        throw Error("Invalid string length");
                    }
                    decodeInto(input_.substr(position_, static_cast<std::size_t>(length)), decoded_);
                    position_ += static_cast<std::size_t>(length);
                    texts_.push_back({static_cast<std::uint32_t>(decoded_.size()), kNoKey});
                    value = {ManifestKind::Text, static_cast<std::uint32_t>(texts_.size() - 1)};
                    break;
                }
                // Only texts already read can be named. "R0" before any "y" raises.
                case 'R': {
                    const std::int32_t index = decimal();
                    if (index < 0 || static_cast<std::size_t>(index) >= texts_.size()) {
                        throw Error("Invalid string reference");
                    }
                    value = {ManifestKind::Text, static_cast<std::uint32_t>(index)};
                    break;
                }
                // The target may still be open, because objects join the table when they open. "a"
                // followed by "r0" puts array 0 inside itself, and it is filled in once it closes.
                case 'r': {
                    const std::int32_t index = decimal();
                    if (index < 0 || static_cast<std::size_t>(index) >= objects_.size()) {
                        throw Error("Invalid reference");
                    }
                    value = {objects_[static_cast<std::size_t>(index)].kind, static_cast<std::uint32_t>(index)};
                    break;
                }
                // An array or a record joins the object table when it opens,
                // before its content.
                case 'a':
                case 'o': {
                    // The depth is checked before the push, so at most maxDepth frames are ever
                    // open.
                    if (open.size() >= limits_.maxDepth) {
                        throw Error("Nesting deeper than " + std::to_string(limits_.maxDepth) + " at position " +
                                    std::to_string(at));
                    }
                    const bool record = c == 'o';
                    objects_.push_back({record ? ManifestKind::Record : ManifestKind::Array});
                    open.push_back({static_cast<std::uint32_t>(objects_.size() - 1), record,
                                    record ? openFields.size() : openItems.size()});
                    // An array or record becomes a value only when its closing letter is read.
                    continue;
                }
                // This also covers the end of input, giving an empty byte in the text, and an "h",
                // "g" or "u" outside the place where it belongs.
                default:
                    throw Error("Invalid char " + (c < 0 ? std::string() : std::string(1, static_cast<char>(c))) +
                                " at position " + std::to_string(at));
            }
        }

        // A finished value goes to the array or record around it, or is the result.
        if (open.empty()) {
            // The first complete top-level value ends the read, and position_ is left on the byte
            // after it.
            value_ = value;
            return;
        }
        Frame& parent = open.back();
        if (!parent.record) {
            openItems.push_back(value);
        } else if (parent.key == kNoKey) {
            // A key may be a fresh "y" text or an "R" reference; any other kind raises.
            if (value.kind != ManifestKind::Text) throw Error("Invalid object key");
            parent.key = keyOf(value.payload);
        } else {
            openFields.push_back({parent.key, value});
            parent.key = kNoKey;
        }
    }
}

}  // namespace quolm
