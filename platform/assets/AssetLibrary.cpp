// AssetLibrary.cpp — what a library that overrides nothing serves: nothing.
#include "platform/assets/AssetLibrary.h"

#include "platform/Error.h"
#include "platform/display/Sprite.h"
#include "platform/media/BitmapData.h"
#include "platform/media/Sound.h"
#include "platform/text/Font.h"
#include "platform/utils/ByteArray.h"

namespace platform {

namespace {

// A load handed no handler fails like any call through an empty function,
// after its lookup ran.
template <class Handler, class Value>
void deliver(const Handler& handler, Value&& value) {
    // Testing the std::function and throwing here replaces the std::bad_function_call that calling
    // an empty one would raise. By this point the getter has already run, so a getter's side
    // effects happen even without a handler.
    if (!handler) throw Error("Null Function Pointer");
    handler(std::forward<Value>(value));
}

}  // namespace

// With exists false for every id and kind, the Assets registry warns that there is no such asset
// and stops before calling isLocal or any getter.
bool AssetLibrary::exists(const std::string&, std::optional<AssetType>) { return false; }
std::shared_ptr<BitmapData> AssetLibrary::getBitmapData(const std::string&) { return nullptr; }
std::shared_ptr<ByteArray> AssetLibrary::getBytes(const std::string&) { return nullptr; }
std::shared_ptr<Font> AssetLibrary::getFont(const std::string&) { return nullptr; }
std::shared_ptr<MovieClip> AssetLibrary::getMovieClip(const std::string&) { return nullptr; }
std::shared_ptr<Sound> AssetLibrary::getMusic(const std::string&) { return nullptr; }
std::optional<std::string> AssetLibrary::getPath(const std::string&) { return std::nullopt; }
std::shared_ptr<Sound> AssetLibrary::getSound(const std::string&) { return nullptr; }
std::optional<std::string> AssetLibrary::getText(const std::string&) { return std::nullopt; }
// Returns true, so a subclass that overrides only exists and a getter is served at once by the
// registry.
bool AssetLibrary::isLocal(const std::string&, std::optional<AssetType>) { return true; }
std::vector<std::string> AssetLibrary::list(std::optional<AssetType>) { return {}; }

void AssetLibrary::load(Handler<AssetLibrary&> handler) {
    // Unlike the typed loads, there is no lookup here, so an empty handler throws before anything
    // else runs.
    if (!handler) throw Error("Null Function Pointer");
    handler(*this);
}

void AssetLibrary::loadBitmapData(const std::string& id, Handler<std::shared_ptr<BitmapData>> handler) {
    // The call goes through the virtual getter, so the handler receives a subclass's result. The
    // base class hands it nullptr, and loadText hands it std::nullopt.
    auto value = getBitmapData(id);
    deliver(handler, std::move(value));
}
void AssetLibrary::loadBytes(const std::string& id, Handler<std::shared_ptr<ByteArray>> handler) {
    auto value = getBytes(id);
    deliver(handler, std::move(value));
}
void AssetLibrary::loadFont(const std::string& id, Handler<std::shared_ptr<Font>> handler) {
    auto value = getFont(id);
    deliver(handler, std::move(value));
}
void AssetLibrary::loadMovieClip(const std::string& id, Handler<std::shared_ptr<MovieClip>> handler) {
    auto value = getMovieClip(id);
    deliver(handler, std::move(value));
}
void AssetLibrary::loadMusic(const std::string& id, Handler<std::shared_ptr<Sound>> handler) {
    auto value = getMusic(id);
    deliver(handler, std::move(value));
}
void AssetLibrary::loadSound(const std::string& id, Handler<std::shared_ptr<Sound>> handler) {
    auto value = getSound(id);
    deliver(handler, std::move(value));
}
void AssetLibrary::loadText(const std::string& id, Handler<std::optional<std::string>> handler) {
    auto value = getText(id);
    deliver(handler, std::move(value));
}

}  // namespace platform
