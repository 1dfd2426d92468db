// Assets.cpp — the asset registry: libraries by name, the picture and sound
// cache, and the four warnings of a request it cannot serve.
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
    std::unique_ptr<EventDispatcher> dispatcher = std::make_unique<EventDispatcher>();
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// "name:symbol" at the first colon; later colons stay in the symbol. An id
// without a colon is all symbol, with the empty library name.
std::pair<std::string, std::string> splitId(const std::string& id) {
    const auto colon = id.find(':');
    if (colon == std::string::npos) return {"", id};
    return {id.substr(0, colon), id.substr(colon + 1)};
}

// A library reports its events here. After "change" every cached object may
// be stale: the cache is emptied so later requests read their files anew.
void library_onEvent(AssetLibrary&, const std::string& type) {
    if (type != Event::CHANGE) return;
    registry().cache.clear();
    Event changed(Event::CHANGE);
    registry().dispatcher->dispatchEvent(changed);
}

bool isValid(const std::shared_ptr<BitmapData>& picture) { return picture && picture->hasImage(); }
bool isValid(const std::shared_ptr<Sound>& sound) { return sound && sound->nativeHandle() != nullptr; }

struct Request {
    AssetType kind;
    const char* kindName;
    int noLibraryLine;
    int noAssetLine;
};

// The way every typed request goes: cache, library, exists, isLocal, getter.
template <class T, class Getter>
std::shared_ptr<T> request(const std::string& id, bool useCache,
                           std::map<std::string, std::shared_ptr<T>>& cached, const Request& kind,
                           Getter get) {
    Assets::initialize();
    AssetCache& cache = Assets::cache();
    if (useCache && cache.enabled) {
        const auto found = cached.find(id);
        if (found != cached.end() && isValid(found->second)) return found->second;
    }
    const auto [name, symbol] = splitId(id);
    auto library = Assets::getLibrary(name);
    if (!library) {
        trace("[platform.Assets] There is no asset library named \"" + name + "\"", "Assets",
              kind.noLibraryLine);
        return nullptr;
    }
    if (!library->exists(symbol, kind.kind)) {
        trace(std::string("[platform.Assets] There is no ") + kind.kindName +
                  " asset with an ID of \"" + id + "\"",
              "Assets", kind.noAssetLine);
        return nullptr;
    }
    // This platform loads nothing in the background: a library that cannot
    // serve the id at once serves nothing.
    if (!library->isLocal(symbol, kind.kind)) return nullptr;
    std::shared_ptr<T> result = get(*library, symbol);
    // Kept even without image data or native sound; the validity check
    // above makes the next request read the file again.
    if (useCache && cache.enabled) cached[id] = result;
    return result;
}

}  // namespace

void Assets::setDefaultLibraryFactory(std::function<std::shared_ptr<AssetLibrary>()> factory) {
    registry().factory = std::move(factory);
}

void Assets::initialize() {
    Registry& r = registry();
    // Without a factory there is nothing to make yet; a call made before the
    // program set one must not stop the catalogue from being made later.
    if (r.initialized || !r.factory) return;
    r.initialized = true;
    registerLibrary("default", r.factory());
}

void Assets::registerLibrary(const std::string& name, std::shared_ptr<AssetLibrary> library) {
    if (!library) return;
    library->eventCallback = library_onEvent;
    registry().libraries[name] = std::move(library);
}

std::shared_ptr<AssetLibrary> Assets::getLibrary(const std::string& name) {
    const auto found = registry().libraries.find(name.empty() ? "default" : name);
    return found == registry().libraries.end() ? nullptr : found->second;
}

std::shared_ptr<BitmapData> Assets::getBitmapData(const std::string& id, bool useCache) {
    return request<BitmapData>(id, useCache, cache().bitmapData, {AssetType::IMAGE, "BitmapData", 152, 146},
                               [](AssetLibrary& library, const std::string& symbol) {
                                   return library.getBitmapData(symbol);
                               });
}

std::shared_ptr<Sound> Assets::getSound(const std::string& id, bool useCache) {
    return request<Sound>(id, useCache, cache().sound, {AssetType::SOUND, "Sound", 505, 499},
                          [](AssetLibrary& library, const std::string& symbol) {
                              return library.getSound(symbol);
                          });
}

AssetCache& Assets::cache() { return registry().cache; }

EventDispatcher& Assets::dispatcher() { return *registry().dispatcher; }

void Assets::reset() {
    Registry& r = registry();
    r.initialized = false;
    r.libraries.clear();
    r.cache = AssetCache();
    r.dispatcher = std::make_unique<EventDispatcher>();
}

}  // namespace platform
