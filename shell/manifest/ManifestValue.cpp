// ManifestValue.cpp — reading a record's field as a text.
#include "shell/manifest/ManifestValue.h"

#include "platform/Error.h"

namespace quolm {

// A missing field or a null gives none, and a text is returned as a copy. An integer becomes its
// decimal text, so -7 gives "-7". Any other kind raises an Error naming the field.
std::optional<std::string> manifestFieldText(const ManifestRecord& record, std::string_view name) {
    const ManifestValue* value = record.field(name);
    if (value == nullptr || std::holds_alternative<std::monostate>(*value)) return std::nullopt;
    if (const auto* text = std::get_if<const std::string*>(value)) return **text;
    if (const auto* number = std::get_if<std::int32_t>(value)) return std::to_string(*number);
    throw platform::Error("The field \"" + std::string(name) + "\" is not a text");
}

}  // namespace quolm
