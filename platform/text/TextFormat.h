// TextFormat.h — character formatting. An unset value leaves the field's own.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Each property is optional: an empty one means the format does not set it, and
// TextField::setDefaultTextFormat then keeps the field's own value.
class TextFormat {
public:
    TextFormat() = default;

    std::optional<bool> bold() const { return bold_; }
    void setBold(std::optional<bool> bold) { bold_ = bold; }
    std::optional<double> size() const { return size_; }
    void setSize(std::optional<double> size) { size_ = size; }
    std::optional<int> color() const { return color_; }
    void setColor(std::optional<int> color) { color_ = color; }
    std::optional<std::string> font() const { return font_; }
    // The font text is moved in, so passing a temporary costs no copy.
    void setFont(std::optional<std::string> font) { font_ = std::move(font); }

private:
    std::optional<bool> bold_;
    std::optional<double> size_;
    std::optional<int> color_;
    std::optional<std::string> font_;
};

}  // namespace platform
