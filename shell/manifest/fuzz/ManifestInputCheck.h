// ManifestInputCheck.h — what must hold for any input to the manifest
// reader, shared by the fuzz target and the corpus regression test: the
// reader either gives a value or fails with one of its own texts; the walk
// over the records ends normally or with an Error; and entries that were
// read back write and read again to the same entries.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Error.h"
#include "shell/manifest/ManifestEntries.h"
#include "shell/manifest/ManifestReader.h"
#include "shell/manifest/ManifestWriter.h"

namespace quolm {

inline bool isManifestReaderFailure(const std::string& text) {
    for (const char* exact : {"Invalid string length", "Invalid string reference", "Invalid reference",
                              "Invalid object", "Invalid object key"}) {
        if (text == exact) return true;
    }
    const auto digitsOnly = [](const std::string& digits) {
        return !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
    };
    // "The manifest holds more than " + a number + " bytes".
    const std::string_view large = "The manifest holds more than ";
    if (text.starts_with(large) && text.ends_with(" bytes")) {
        return digitsOnly(text.substr(large.size(), text.size() - large.size() - 6));
    }
    // "Nesting deeper than " + a number + " at position " + a number.
    const std::string_view deep = "Nesting deeper than ";
    const std::string_view middle = " at position ";
    if (text.starts_with(deep)) {
        const std::size_t at = text.find(middle);
        return at != std::string::npos && digitsOnly(text.substr(deep.size(), at - deep.size())) &&
               digitsOnly(text.substr(at + middle.size()));
    }
    // "Invalid char " + one byte or none + " at position " + a number.
    const std::string_view head = "Invalid char ";
    if (text.compare(0, head.size(), head) != 0) return false;
    // A NUL byte ends the C text that failures carry: "Invalid char " alone.
    if (text.size() == head.size()) return true;
    for (std::size_t byteLength : {std::size_t{0}, std::size_t{1}}) {
        const std::size_t at = head.size() + byteLength;
        if (text.size() <= at + middle.size() || text.compare(at, middle.size(), middle) != 0) continue;
        const std::string digits = text.substr(at + middle.size());
        if (digits.find_first_not_of("0123456789") == std::string::npos) return true;
    }
    return false;
}

// The entries the walk takes from what the reader read; none when the walk
// ended with an Error or an entry lacks a path or a kind name.
inline std::optional<std::vector<ManifestEntry>> manifestEntriesOf(const ManifestReader& reader,
                                                                   const ManifestLimits& limits = {}) {
    std::vector<ManifestEntry> entries;
    bool complete = true;
    ManifestEntryTargets targets;
    targets.setPath = [&](const std::string& id, const std::optional<std::string>& path) {
        entries.push_back({id, path.value_or(""), ""});
        if (!path) complete = false;
    };
    targets.setType = [&](const std::string&, const std::optional<std::string>& typeName) {
        entries.back().type = typeName.value_or("");
        if (!typeName) complete = false;
    };
    try {
        readManifestEntries(reader, targets, limits.maxEntryTextBytes);
    } catch (const platform::Error&) {
        return std::nullopt;
    }
    if (!complete) return std::nullopt;
    return entries;
}

// An empty text when the input behaves; otherwise what went wrong.
inline std::string checkManifestInput(std::string_view input, const ManifestLimits& limits = {}) {
    try {
        const ManifestReader reader(input, limits);
        if (reader.position() > input.size()) return "read past the end";
        const auto entries = manifestEntriesOf(reader, limits);
        if (!entries) return "";
        // What the walk took, written again, is read again whatever its size.
        const std::string written = writeManifest(*entries);
        const ManifestLimits unlimited{written.size(), limits.maxDepth, limits.maxEntryTextBytes};
        const ManifestReader again(written, unlimited);
        const auto back = manifestEntriesOf(again, unlimited);
        if (!back || back->size() != entries->size()) return "round trip lost entries";
        for (std::size_t i = 0; i < back->size(); ++i) {
            const ManifestEntry& a = (*entries)[i];
            const ManifestEntry& b = (*back)[i];
            if (a.id != b.id || a.path != b.path || a.type != b.type) return "round trip changed an entry";
        }
        return "";
    } catch (const platform::Error& failure) {
        if (isManifestReaderFailure(failure.what())) return "";
        return std::string("unexpected failure text: ") + failure.what();
    }
}

}  // namespace quolm
