// ManifestWriter.cpp — the manifest text from a list of entries.
#include "shell/manifest/ManifestWriter.h"

#include <cstdio>
#include <unordered_map>

namespace quolm {

namespace {

// Letters, digits and "-_.~" pass through unchanged. Every other byte, blanks included, becomes
// "%" and two upper-case hex digits, so "a b/c" becomes "a%20b%2Fc".
std::string urlEncode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            // The buffer holds "%", two hex digits and the terminating NUL.
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

class TextWriter {
public:
    explicit TextWriter(std::string& out) : out_(out) {}

    void text(const std::string& value) {
        const auto found = table_.find(value);
        if (found != table_.end()) {
            out_ += "R" + std::to_string(found->second);
            return;
        }
        // The number is the count of distinct texts written before this one, which matches the
        // reader's text table. For one entry {"a", "b", "IMAGE"}, "id" is 0, "a" is 1 and "path"
        // is 2, and so on.
        table_.emplace(value, static_cast<int>(table_.size()));
        const std::string encoded = urlEncode(value);
        // The length given is the encoded length, because the reader's "y" counts bytes as
        // written.
        out_ += "y" + std::to_string(encoded.size()) + ":" + encoded;
    }

private:
    std::string& out_;
    std::unordered_map<std::string, int> table_;
};

}  // namespace

// One entry {"a", "b", "IMAGE"} gives "aoy2:idy1:ay4:pathy1:by4:typey5:IMAGEgh". The field names
// of later entries become R0, R2 and R4.
std::string writeManifest(const std::vector<ManifestEntry>& entries) {
    std::string out = "a";
    TextWriter texts(out);
    for (const ManifestEntry& entry : entries) {
        out += "o";
        texts.text("id");
        texts.text(entry.id);
        texts.text("path");
        texts.text(entry.path);
        texts.text("type");
        texts.text(entry.type);
        out += "g";
    }
    out += "h";
    return out;
}

}  // namespace quolm
