// ManifestReader.cpp — one pass over the manifest text with an explicit
// stack of the arrays and records still open.
#include "shell/manifest/ManifestReader.h"

#include <cstdint>
#include <vector>

#include "platform/Error.h"

namespace quolm {

using platform::Error;

namespace {

// An array or a record whose closing letter has not come yet.
struct Frame {
    ManifestArray* array = nullptr;
    ManifestRecord* record = nullptr;
    // In a record: the key read, whose value comes next; null while a key
    // (or the closing "g") is expected.
    const std::string* key = nullptr;
};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

}  // namespace

ManifestReader::ManifestReader(std::string_view text) : text_(text) { value_ = read(); }

std::string ManifestReader::decode(std::string_view encoded) {
    std::string out;
    out.reserve(encoded.size());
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
    return out;
}

ManifestValue ManifestReader::read() {
    const std::size_t size = text_.size();
    const auto peek = [&]() -> int {
        return position_ < size ? static_cast<unsigned char>(text_[position_]) : -1;
    };
    // An optional "-", then digits up to the first other byte; no digits is
    // 0. Computed in 32 bits and wrapping, like every number of the format.
    const auto decimal = [&]() -> std::int32_t {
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

    std::vector<Frame> open;
    for (;;) {
        ManifestValue value;
        bool closed = false;

        // Inside an array or a record, its own letters come first.
        if (!open.empty()) {
            Frame& top = open.back();
            if (top.array != nullptr) {
                if (peek() == 'h') {
                    ++position_;
                    value = static_cast<const ManifestArray*>(top.array);
                    open.pop_back();
                    closed = true;
                } else if (peek() == 'u') {
                    ++position_;
                    const std::int32_t count = decimal();
                    // A run below 1 adds nothing.
                    if (count > 0) {
                        top.array->elements.push_back({ManifestValue{}, static_cast<std::uint32_t>(count)});
                    }
                    continue;
                }
            } else if (top.key == nullptr) {
                if (position_ >= size) throw Error("Invalid object");
                if (peek() == 'g') {
                    ++position_;
                    value = static_cast<const ManifestRecord*>(top.record);
                    open.pop_back();
                    closed = true;
                }
            }
        }

        if (!closed) {
            const std::size_t at = position_;
            const int c = peek();
            if (c >= 0) ++position_;
            switch (c) {
                case 'n': value = std::monostate{}; break;
                case 'z': value = std::int32_t{0}; break;
                case 'i': value = decimal(); break;
                case 'y': {
                    const std::int32_t length = decimal();
                    if (peek() != ':') throw Error("Invalid string length");
                    ++position_;
                    if (length < 0 || static_cast<std::size_t>(length) > size - position_) {
                        throw Error("Invalid string length");
                    }
                    texts_.push_back(decode(text_.substr(position_, static_cast<std::size_t>(length))));
                    position_ += static_cast<std::size_t>(length);
                    value = &texts_.back();
                    break;
                }
                case 'R': {
                    const std::int32_t index = decimal();
                    if (index < 0 || static_cast<std::size_t>(index) >= texts_.size()) {
                        throw Error("Invalid string reference");
                    }
                    value = &texts_[static_cast<std::size_t>(index)];
                    break;
                }
                case 'r': {
                    const std::int32_t index = decimal();
                    if (index < 0 || static_cast<std::size_t>(index) >= objects_.size()) {
                        throw Error("Invalid reference");
                    }
                    value = objects_[static_cast<std::size_t>(index)];
                    break;
                }
                // An array or a record joins the object table when it opens,
                // before its content.
                case 'a':
                    arrays_.emplace_back();
                    objects_.push_back(static_cast<const ManifestArray*>(&arrays_.back()));
                    open.push_back({&arrays_.back(), nullptr, nullptr});
                    continue;
                case 'o':
                    records_.emplace_back();
                    objects_.push_back(static_cast<const ManifestRecord*>(&records_.back()));
                    open.push_back({nullptr, &records_.back(), nullptr});
                    continue;
                default:
                    throw Error("Invalid char " + (c < 0 ? std::string() : std::string(1, static_cast<char>(c))) +
                                " at position " + std::to_string(at));
            }
        }

        // A finished value goes to the array or record around it, or is the result.
        if (open.empty()) return value;
        Frame& parent = open.back();
        if (parent.array != nullptr) {
            parent.array->elements.push_back({value, 1});
        } else if (parent.key == nullptr) {
            const auto* key = std::get_if<const std::string*>(&value);
            if (key == nullptr) throw Error("Invalid object key");
            parent.key = *key;
        } else {
            parent.record->fields[*parent.key] = value;
            parent.key = nullptr;
        }
    }
}

}  // namespace quolm
