/*
 * Builds a new text field set up as the menu's score box and gives the caller sole ownership.
 * Size, background and a bold 35-point default format come before the HTML text.
 */
#include "tests/backend/MenuScoreBox.h"

#include "platform/text/TextFormat.h"

namespace backendtest {

std::unique_ptr<platform::TextField> menuScoreBox(const std::string& text) {
    auto box = std::make_unique<platform::TextField>();
    box->setAutoSize(platform::TextFieldAutoSize::LEFT);
    box->setBackground(true);
    auto format = std::make_shared<platform::TextFormat>();
    format->setBold(true);
    format->setSize(35);
    box->setDefaultTextFormat(format);
    box->setHtmlText(text);
    box->setX(370);
    return box;
}

}  // namespace backendtest
