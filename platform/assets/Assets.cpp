#include "platform/assets/Assets.h"

#include <map>

#include "platform/assets/AssetCache.h"
#include "platform/media/BitmapData.h"
#include "platform/media/Sound.h"
#include "platform/utils/Trace.h"

namespace platform {

namespace {

struct Registry {
    std::function<std::shared_ptr<AssetLibrary>()> factory;
    bool initialized = false;
    std::map<std::string, std::shared_ptr<AssetLibrary>> libraries;
    AssetCache cache;
    EventDispatcher dispatcher;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// Splits "name:symbol" at the first colon.
std::pair<std::string, std::string> splitId(const std::string& id) {
    const auto colon = id.find(':');
    if (colon == std::string::npos) return {"", id};
    return {id.substr(0, colon), id.substr(colon + 1)};
}

std::shared_ptr<AssetLibrary> libraryFor(const std::string& name) {
    return Assets::getLibrary(name.empty() ? "default" : name);
}

}  // namespace

void Assets::setDefaultLibraryFactory(std::function<std::shared_ptr<AssetLibrary>()> factory) {
    registry().factory = std::move(factory);
}

void Assets::initialize() {
    Registry& r = registry();
    if (r.initialized) return;
    r.initialized = true;
    if (r.factory) registerLibrary("default", r.factory());
}

void Assets::registerLibrary(const std::string& name, std::shared_ptr<AssetLibrary> library) {
    if (!library) return;
    library->eventCallback = [](AssetLibrary&, const std::string& event) {
        if (event != "change") return;
        registry().cache.clear();
        Event changed(Event::CHANGE);
        registry().dispatcher.dispatchEvent(changed);
    };
    registry().libraries[name] = std::move(library);
}

std::shared_ptr<AssetLibrary> Assets::getLibrary(const std::string& name) {
    const auto found = registry().libraries.find(name);
    return found == registry().libraries.end() ? nullptr : found->second;
}

std::shared_ptr<BitmapData> Assets::getBitmapData(const std::string& id, bool useCache) {
    initialize();
    AssetCache& c = cache();
    if (useCache && c.enabled) {
        const auto cached = c.bitmapData.find(id);
        if (cached != c.bitmapData.end() && cached->second && cached->second->hasImage()) {
            return cached->second;
        }
    }
    const auto [name, symbol] = splitId(id);
    auto library = libraryFor(name);
    if (!library) {
        trace("[platform.Assets] There is no asset library named \"" + name + "\"", "Assets", 152);
        return nullptr;
    }
    if (!library->exists(symbol, AssetType::IMAGE)) {
        trace("[platform.Assets] There is no BitmapData asset with an ID of \"" + id + "\"",
              "Assets", 146);
        return nullptr;
    }
    library->isLocal(symbol, AssetType::IMAGE);
    auto picture = library->getBitmapData(symbol);
    if (useCache && c.enabled) c.bitmapData[id] = picture;
    return picture;
}

std::shared_ptr<Sound> Assets::getSound(const std::string& id, bool useCache) {
    initialize();
    AssetCache& c = cache();
    if (useCache && c.enabled) {
        const auto cached = c.sound.find(id);
        if (cached != c.sound.end() && cached->second && cached->second->nativeHandle()) {
            return cached->second;
        }
    }
    const auto [name, symbol] = splitId(id);
    auto library = libraryFor(name);
    if (!library) {
        trace("[platform.Assets] There is no asset library named \"" + name + "\"", "Assets", 505);
        return nullptr;
    }
    if (!library->exists(symbol, AssetType::SOUND)) {
        trace("[platform.Assets] There is no Sound asset with an ID of \"" + id + "\"", "Assets",
              499);
        return nullptr;
    }
    library->isLocal(symbol, AssetType::SOUND);
    auto sound = library->getSound(symbol);
    if (useCache && c.enabled) c.sound[id] = sound;
    return sound;
}

AssetCache& Assets::cache() { return registry().cache; }

EventDispatcher& Assets::dispatcher() { return registry().dispatcher; }

void Assets::reset() {
    auto factory = registry().factory;
    registry().initialized = false;
    registry().libraries.clear();
    registry().cache = AssetCache();
    registry().factory = std::move(factory);
}

}  // namespace platform
