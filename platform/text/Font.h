// Font.h — a font named by its file path. Nothing is read when it is made.
#pragma once

#include <string>

namespace platform {

enum class FontStyle { REGULAR, BOLD, ITALIC, BOLD_ITALIC };
enum class FontType { EMBEDDED, DEVICE };

class Font {
public:
    explicit Font(std::string path = "", FontStyle style = FontStyle::REGULAR,
                  FontType type = FontType::EMBEDDED)
        : fontName_(std::move(path)), fontStyle_(style), fontType_(type) {}

    const std::string& fontName() const { return fontName_; }
    FontStyle fontStyle() const { return fontStyle_; }
    FontType fontType() const { return fontType_; }

private:
    std::string fontName_;
    FontStyle fontStyle_;
    FontType fontType_;
};

}  // namespace platform
