// AssetCache.h — the registry's cache of pictures, sounds and fonts by full id.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace platform {

class BitmapData;
class Font;
class Sound;

class AssetCache {
public:
    bool enabled = true;
    std::map<std::string, std::shared_ptr<BitmapData>> bitmapData;
    std::map<std::string, std::shared_ptr<Font>> font;
    std::map<std::string, std::shared_ptr<Sound>> sound;

    void clear() {
        bitmapData.clear();
        font.clear();
        sound.clear();
    }
};

}  // namespace platform
