// Assets.h — the asset registry: libraries by name, and a cache of the
// pictures and sounds served. An id "name:symbol" asks the library `name`
// for `symbol`; an id without a colon (or with an empty name) goes to the
// library "default".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/assets/AssetLibrary.h"
#include "platform/events/EventDispatcher.h"

namespace platform {

class AssetCache;
class BitmapData;
class Sound;

class Assets {
public:
    // Makes the library that initialize() registers as "default".
    static void setDefaultLibraryFactory(std::function<std::shared_ptr<AssetLibrary>()> factory);

    // Once per process: makes the default library with the factory and
    // registers it as "default"; later calls do nothing (nor do calls made
    // while no factory is set).
    static void initialize();

    // Keeps the library under the name and routes its events to the registry.
    static void registerLibrary(const std::string& name, std::shared_ptr<AssetLibrary> library);
    // The library kept under the name ("" means "default"), or null.
    static std::shared_ptr<AssetLibrary> getLibrary(const std::string& name);

    // The picture or sound for the id, or null after a diagnostic line
    // ("Assets:152"/"Assets:505" for an unknown library, "Assets:146"/
    // "Assets:499" for an id the library does not hold as that kind). A
    // cached picture is reused while it has image data, a cached sound while
    // it has a native sound.
    static std::shared_ptr<BitmapData> getBitmapData(const std::string& id, bool useCache = true);
    static std::shared_ptr<Sound> getSound(const std::string& id, bool useCache = true);

    static AssetCache& cache();
    // Sends the registry's "change" event after a library changed.
    static EventDispatcher& dispatcher();

    // Forgets libraries, cache, the dispatcher's listeners and the
    // initialized flag; the factory stays (tests).
    static void reset();
};

}  // namespace platform
