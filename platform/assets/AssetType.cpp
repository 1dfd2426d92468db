// AssetType.cpp — kind names, both ways.
#include "platform/assets/AssetType.h"

#include "platform/Error.h"

namespace platform {

namespace {
// Lists each enumerator once, in declaration order. assetTypeFromName searches only this array, so
// a new kind needs an entry here as well as a case in assetTypeName.
constexpr AssetType kAll[] = {AssetType::BINARY, AssetType::FONT,  AssetType::IMAGE,
                              AssetType::MOVIE_CLIP, AssetType::MUSIC, AssetType::SOUND,
                              AssetType::TEMPLATE, AssetType::TEXT};
}

const char* assetTypeName(AssetType type) {
    switch (type) {
        case AssetType::BINARY: return "BINARY";
        case AssetType::FONT: return "FONT";
        case AssetType::IMAGE: return "IMAGE";
        case AssetType::MOVIE_CLIP: return "MOVIE_CLIP";
        case AssetType::MUSIC: return "MUSIC";
        case AssetType::SOUND: return "SOUND";
        case AssetType::TEMPLATE: return "TEMPLATE";
        case AssetType::TEXT: return "TEXT";
    }
    return "";
}

AssetType assetTypeFromName(const std::optional<std::string>& name) {
    if (name) {
        for (AssetType type : kAll) {
            // The match is exact and case-sensitive: "image" does not match and falls through to
            // the throw.
            if (*name == assetTypeName(type)) return type;
        }
    }
    // A name of x yields the message Unknown asset type "x", and std::nullopt yields Unknown asset
    // type null.
    throw Error("Unknown asset type " + (name ? "\"" + *name + "\"" : std::string("null")));
}

}  // namespace platform
