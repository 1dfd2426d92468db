// GameTestSupport.h — what the game's tests share: a headless stage of a
// chosen size with the game started on it, an asset catalogue that records
// every request and can serve tiny real files, and a game whose random
// numbers a test can script.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

#include "game/Main.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/media/BitmapData.h"
#include "platform/media/Sound.h"
#include "platform/media/URLRequest.h"
#include "platform/system/Lib.h"
#include "platform/utils/Math.h"

namespace gametest {

// A catalogue that records each request the registry passes on (the
// registry asks `exists` first, once per request) and serves the ids that
// `has` accepts from small files it writes: a PNG header of 100 x 50 pixels
// for pictures, a "RIFF" file for sounds, each at <folder>/<id>.
class RecordingCatalogue : public platform::AssetLibrary {
public:
    struct Request {
        std::string id;
        std::optional<platform::AssetType> type;
    };

    explicit RecordingCatalogue(std::function<bool(const std::string&)> has)
        : has_(std::move(has)) {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quolm-game-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter()));
        std::filesystem::create_directories(folder_);
    }
    ~RecordingCatalogue() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::vector<Request> requests;

    bool exists(const std::string& id, std::optional<platform::AssetType> type) override {
        requests.push_back({id, type});
        return has_(id);
    }

    std::shared_ptr<platform::BitmapData> getBitmapData(const std::string& id) override {
        const std::string path = write(id, png());
        return platform::BitmapData::load(path);
    }

    std::shared_ptr<platform::Sound> getSound(const std::string& id) override {
        const std::string path = write(id, std::string("RIFF\0\0\0\0WAVE", 12));
        return std::make_shared<platform::Sound>(std::make_shared<platform::URLRequest>(path));
    }

    std::string pathOf(const std::string& id) const { return (folder_ / id).string(); }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }

    static std::string png() {
        std::string bytes("\x89PNG\r\n\x1a\n", 8);
        bytes += std::string("\0\0\0\x0dIHDR", 8);
        bytes += std::string("\0\0\0\x64\0\0\0\x32", 8);  // 100 x 50
        bytes += std::string("\x08\x06\0\0\0", 5);
        return bytes;
    }

    std::string write(const std::string& id, const std::string& bytes) {
        const auto path = folder_ / id;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::function<bool(const std::string&)> has_;
    std::filesystem::path folder_;
};

// The game with scripted random numbers: each call takes the next scripted
// value while there is one, else a real draw; every call is recorded.
class ScriptedMain : public quolm::Main {
public:
    std::deque<int> script;
    std::vector<std::tuple<int, int, int>> draws;  // low, high, result

    int randomNumber(int low, int high) override {
        int value;
        if (!script.empty()) {
            value = script.front();
            script.pop_front();
        } else {
            value = Main::randomNumber(low, high);
        }
        draws.emplace_back(low, high, value);
        return value;
    }
};

// A stage of the given size with a game started on it the way the program
// starts one. With a catalogue, the game's requests go to it.
class GameRun {
public:
    GameRun(int width = 810, int height = 520,
            std::shared_ptr<RecordingCatalogue> catalogue = nullptr, bool scripted = false)
        : app_(std::make_unique<platform::HeadlessApp>(width, height)),
          catalogue_(std::move(catalogue)) {
        platform::Math::seedRandom(20240611);
        if (catalogue_) platform::Assets::registerLibrary("default", catalogue_);
        app_->start([scripted] {
            if (scripted) {
                auto stage = platform::Lib::current()->stage();
                stage->setAlign(platform::StageAlign::TOP_LEFT);
                stage->setScaleMode(platform::StageScaleMode::NO_SCALE);
                platform::Lib::current()->addChild(std::make_shared<ScriptedMain>());
            } else {
                quolm::Main::main();
            }
        });
    }

    platform::HeadlessApp& app() { return *app_; }
    std::shared_ptr<platform::Stage> stage() const { return app_->stage(); }
    std::shared_ptr<quolm::Main> game() const {
        return std::dynamic_pointer_cast<quolm::Main>(platform::Lib::current()->getChildAt(0));
    }
    std::shared_ptr<ScriptedMain> scripted() const {
        return std::dynamic_pointer_cast<ScriptedMain>(game());
    }
    RecordingCatalogue& catalogue() { return *catalogue_; }

    // The stage's tunnel objects, newest first.
    std::vector<std::shared_ptr<platform::DisplayObject>> tunnel() const {
        std::vector<std::shared_ptr<platform::DisplayObject>> out;
        for (const auto& child : stage()->children()) {
            const auto& n = child->name();
            if (n == "Arc" || n == "ArcRed" || n == "ArcGreen" || n == "ArcBlack") out.push_back(child);
        }
        return out;
    }

    // Takes every tunnel object off the stage.
    void clearTunnel() {
        for (const auto& object : tunnel()) stage()->removeChild(object);
    }

private:
    std::unique_ptr<platform::HeadlessApp> app_;
    std::shared_ptr<RecordingCatalogue> catalogue_;
};

// A catalogue that serves every id.
inline std::shared_ptr<RecordingCatalogue> fullCatalogue() {
    return std::make_shared<RecordingCatalogue>([](const std::string&) { return true; });
}

// A sprite drawn as a unit square at the origin, so that its width is
// exactly its x scale while it is not turned.
inline std::shared_ptr<platform::Sprite> unitSquare(const std::string& name) {
    auto s = std::make_shared<platform::Sprite>();
    s->graphics()->beginFill(0x00FF00);
    s->graphics()->drawRect(0, 0, 1, 1);
    s->graphics()->endFill();
    s->setName(name);
    return s;
}

}  // namespace gametest
