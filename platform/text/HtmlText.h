// HtmlText.h — the small HTML subset of text fields: <b>…</b> for bold
// runs, <br> as a line break, the entities &lt; &gt; &amp; &quot; &apos;;
// every other tag is dropped and its text kept.
#pragma once

#include <string>
#include <vector>

#include "platform/text/TextField.h"

namespace platform {

std::vector<TextField::Run> parseHtmlText(const std::string& html, bool bold);
std::string escapeHtmlText(const std::string& text);

}  // namespace platform
