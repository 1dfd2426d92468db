// DefaultAssetLibrary.h — the asset catalogue: asset ids to files and kinds,
// read from the file "manifest" in the working directory, served to the
// game through the registry as the library "default".
//
// Every lookup is synchronous and reads its file during the call; the
// catalogue keeps none of what it returns. With "-livereload" on the command
// line a 2000 ms timer reads the manifest again whenever its modification
// time moves forward, and tells the registry "change".
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetLibrary.h"
#include "platform/utils/Timer.h"

namespace quolm {

class DefaultAssetLibrary : public platform::AssetLibrary {
public:
    // Reads the manifest; with "-livereload" also starts the timer.
    DefaultAssetLibrary();

    bool exists(const std::string& id, std::optional<platform::AssetType> type) override;
    std::shared_ptr<platform::BitmapData> getBitmapData(const std::string& id) override;
    std::shared_ptr<platform::ByteArray> getBytes(const std::string& id) override;
    std::shared_ptr<platform::Font> getFont(const std::string& id) override;
    std::shared_ptr<platform::Sound> getMusic(const std::string& id) override;
    std::optional<std::string> getPath(const std::string& id) override;
    // A sound catalogued as MUSIC comes back as music.
    std::shared_ptr<platform::Sound> getSound(const std::string& id) override;
    std::optional<std::string> getText(const std::string& id) override;
    bool isLocal(const std::string& id, std::optional<platform::AssetType> type) override;
    std::vector<std::string> list(std::optional<platform::AssetType> type) override;
    void loadBitmapData(const std::string& id, Handler<std::shared_ptr<platform::BitmapData>> handler) override;
    void loadBytes(const std::string& id, Handler<std::shared_ptr<platform::ByteArray>> handler) override;
    void loadFont(const std::string& id, Handler<std::shared_ptr<platform::Font>> handler) override;
    void loadMusic(const std::string& id, Handler<std::shared_ptr<platform::Sound>> handler) override;
    void loadSound(const std::string& id, Handler<std::shared_ptr<platform::Sound>> handler) override;
    void loadText(const std::string& id, Handler<std::optional<std::string>> handler) override;

    // Reads "manifest" into `path` and `type`, adding and replacing entries,
    // never removing any. Never raises: a failure is one warning line, and
    // what was stored before it stays.
    virtual void loadManifest();

    // Id to built-in class name; always empty, as no asset is built in.
    std::map<std::string, std::string> className;
    // Id to file path, as the manifest gives it (none when the record had none).
    std::map<std::string, std::optional<std::string>> path;
    // Id to kind. An id whose kind name was not understood has a path and no kind.
    std::map<std::string, platform::AssetType> type;
    // Live reload: the manifest's latest modification time acted on, in ms.
    double lastModified = 0.0;
    // Live reload: the 2000 ms poll; none without "-livereload".
    std::shared_ptr<platform::Timer> timer;

private:
    // The path handed to the platform; an id without one gets the empty
    // text, which no file answers to.
    std::string pathOf(const std::string& id) const;
    void pollManifest(const std::string& manifestPath);
};

// The manifest's modification time in ms; 0 when the file has no status.
double manifestModificationTime(const std::string& fullPath);

}  // namespace quolm
