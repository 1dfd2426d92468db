// AssetLibrary.h — a source of assets by id, reached through the Assets
// registry. The base class serves nothing; libraries override what they hold.
// The operations are virtual in this order; calls between them go through
// the virtual functions. A load operation runs its lookup and calls its
// handler once before returning; handed no handler, it raises
// Error("Null Function Pointer") after the lookup.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetType.h"

namespace platform {

class BitmapData;
class ByteArray;
class Font;
class MovieClip;
class Sound;

class AssetLibrary {
public:
    template <class T>
    using Handler = std::function<void(T)>;

    AssetLibrary() = default;
    AssetLibrary(const AssetLibrary&) = delete;
    AssetLibrary& operator=(const AssetLibrary&) = delete;
    virtual ~AssetLibrary() = default;

    // Set by the registry when the library is registered; a library reports
    // "change" through it.
    std::function<void(AssetLibrary&, const std::string&)> eventCallback;

    virtual bool exists(const std::string& id, std::optional<AssetType> type);
    virtual std::shared_ptr<BitmapData> getBitmapData(const std::string& id);
    virtual std::shared_ptr<ByteArray> getBytes(const std::string& id);
    virtual std::shared_ptr<Font> getFont(const std::string& id);
    virtual std::shared_ptr<MovieClip> getMovieClip(const std::string& id);
    virtual std::shared_ptr<Sound> getMusic(const std::string& id);
    virtual std::optional<std::string> getPath(const std::string& id);
    virtual std::shared_ptr<Sound> getSound(const std::string& id);
    virtual std::optional<std::string> getText(const std::string& id);
    virtual bool isLocal(const std::string& id, std::optional<AssetType> type);
    virtual std::vector<std::string> list(std::optional<AssetType> type);
    // Calls the handler once with the library itself.
    virtual void load(Handler<AssetLibrary&> handler);
    virtual void loadBitmapData(const std::string& id, Handler<std::shared_ptr<BitmapData>> handler);
    virtual void loadBytes(const std::string& id, Handler<std::shared_ptr<ByteArray>> handler);
    virtual void loadFont(const std::string& id, Handler<std::shared_ptr<Font>> handler);
    // Calls the handler once with getMovieClip(id).
    virtual void loadMovieClip(const std::string& id, Handler<std::shared_ptr<MovieClip>> handler);
    virtual void loadMusic(const std::string& id, Handler<std::shared_ptr<Sound>> handler);
    virtual void loadSound(const std::string& id, Handler<std::shared_ptr<Sound>> handler);
    virtual void loadText(const std::string& id, Handler<std::optional<std::string>> handler);
};

}  // namespace platform
