/*
 * Turns a small HTML subset into text runs with a bold flag, and escapes plain text for it.
 * parseHtmlText gathers characters into a pending buffer. A b tag flushes that buffer as a run
 * with the current boldness; br and closing p add a newline, other tags are dropped, and five
 * entities are decoded. append joins neighbouring text of equal boldness, so no two adjacent runs
 * share the same flag.
 */
#include "platform/text/HtmlText.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void append(std::vector<TextField::Run>& runs, const std::string& text, bool bold) {
    // Empty text adds no run, so a flush with nothing pending is harmless.
    if (text.empty()) return;
    if (!runs.empty() && runs.back().bold == bold) {
        runs.back().text += text;
    } else {
        runs.push_back({text, bold});
    }
}

}  // namespace

std::vector<TextField::Run> parseHtmlText(const std::string& html, bool bold) {
    std::vector<TextField::Run> runs;
    int boldDepth = 0;
    std::string pending;
    auto flush = [&] {
        // A bold base makes every run bold, whatever the tags say.
        append(runs, pending, bold || boldDepth > 0);
        pending.clear();
    };
    for (size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '<') {
            const size_t end = html.find('>', i);
            // A '<' with no closing '>' is kept as literal text to the end of the input.
            if (end == std::string::npos) {
                pending += html.substr(i);
                break;
            }
            std::string tag = lower(html.substr(i + 1, end - i - 1));
            const bool closing = !tag.empty() && tag[0] == '/';
            if (closing) tag.erase(0, 1);
            // The name stops at a space, tab or slash, so "<B class=x>" gives "b" and "<br/>"
            // gives "br".
            tag = tag.substr(0, tag.find_first_of(" \t/"));
            if (tag == "b") {
                flush();
                // Depth never goes below 0, so a stray closing b does not cancel a later opening
                // one; two nested opening b tags need two closes.
                boldDepth = std::max(0, boldDepth + (closing ? -1 : 1));
            } else if (tag == "br" || (tag == "p" && closing)) {
                pending += '\n';
            }
            i = end + 1;
        } else if (c == '&') {
            static const std::pair<const char*, char> entities[] = {
                {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool matched = false;
            for (const auto& [name, value] : entities) {
                const std::string entity(name);
                if (html.compare(i, entity.size(), entity) == 0) {
                    pending += value;
                    i += entity.size();
                    matched = true;
                    break;
                }
            }
            // An unknown entity keeps its '&' as text, so "&nbsp;" survives unchanged.
            if (!matched) {
                pending += c;
                ++i;
            }
        } else {
            pending += c;
            ++i;
        }
    }
    flush();
    return runs;
}

// Only '<', '>' and '&' are escaped; quotes pass through, and parseHtmlText decodes all three
// back.
std::string escapeHtmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace platform
