// AssetType.h — the kinds of asset a library can hold. A requested kind may
// also be none (std::nullopt).
#pragma once

#include <optional>
#include <string>

namespace platform {

enum class AssetType { BINARY, FONT, IMAGE, MOVIE_CLIP, MUSIC, SOUND, TEMPLATE, TEXT };

// The kind whose name is exactly `name` ("IMAGE", "SOUND", ...); raises an
// Error naming the text for anything else.
AssetType assetTypeFromName(const std::optional<std::string>& name);
const char* assetTypeName(AssetType type);

}  // namespace platform
