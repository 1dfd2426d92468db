#include "platform/assets/AssetLibrary.h"

#include "platform/display/Sprite.h"
#include "platform/media/BitmapData.h"
#include "platform/media/Sound.h"
#include "platform/text/Font.h"
#include "platform/utils/ByteArray.h"

namespace platform {

bool AssetLibrary::exists(const std::string&, std::optional<AssetType>) { return false; }
std::shared_ptr<BitmapData> AssetLibrary::getBitmapData(const std::string&) { return nullptr; }
std::shared_ptr<ByteArray> AssetLibrary::getBytes(const std::string&) { return nullptr; }
std::shared_ptr<Font> AssetLibrary::getFont(const std::string&) { return nullptr; }
std::shared_ptr<MovieClip> AssetLibrary::getMovieClip(const std::string&) { return nullptr; }
std::shared_ptr<Sound> AssetLibrary::getMusic(const std::string&) { return nullptr; }
std::optional<std::string> AssetLibrary::getPath(const std::string&) { return std::nullopt; }
std::shared_ptr<Sound> AssetLibrary::getSound(const std::string&) { return nullptr; }
std::optional<std::string> AssetLibrary::getText(const std::string&) { return std::nullopt; }
bool AssetLibrary::isLocal(const std::string&, std::optional<AssetType>) { return true; }
std::vector<std::string> AssetLibrary::list(std::optional<AssetType>) { return {}; }

void AssetLibrary::load(Handler<AssetLibrary&> handler) { handler(*this); }

void AssetLibrary::loadBitmapData(const std::string& id, Handler<std::shared_ptr<BitmapData>> handler) {
    handler(getBitmapData(id));
}
void AssetLibrary::loadBytes(const std::string& id, Handler<std::shared_ptr<ByteArray>> handler) {
    handler(getBytes(id));
}
void AssetLibrary::loadFont(const std::string& id, Handler<std::shared_ptr<Font>> handler) {
    handler(getFont(id));
}
void AssetLibrary::loadMovieClip(const std::string& id, Handler<std::shared_ptr<MovieClip>> handler) {
    handler(getMovieClip(id));
}
void AssetLibrary::loadMusic(const std::string& id, Handler<std::shared_ptr<Sound>> handler) {
    handler(getMusic(id));
}
void AssetLibrary::loadSound(const std::string& id, Handler<std::shared_ptr<Sound>> handler) {
    handler(getSound(id));
}
void AssetLibrary::loadText(const std::string& id, Handler<std::optional<std::string>> handler) {
    handler(getText(id));
}

}  // namespace platform
