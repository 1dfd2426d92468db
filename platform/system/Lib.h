// Lib.h — the application: package settings, the window, the root container.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class BitmapData;
class MovieClip;
class Stage;

class Lib {
public:
    static constexpr int FULLSCREEN = 1;
    static constexpr int BORDERLESS = 2;
    static constexpr int RESIZABLE = 4;
    static constexpr int HARDWARE = 8;
    static constexpr int VSYNC = 16;

    // Records the package settings and hands them to the back end.
    static void setPackage(const std::string& company, const std::string& file,
                           const std::string& packageId, const std::string& version);

    // Opens the window through the back end and runs its event loop. Once the
    // window and the stage exist, `onLoaded` is called once (a failure that
    // escapes it ends the process like any callback's). Returns when the
    // application is closed.
    static void create(std::function<void()> onLoaded, int width, int height,
                       std::optional<double> frameRate = 60.0,
                       std::optional<int> color = 0xFFFFFF, std::optional<int> flags = 0,
                       const std::string& title = "",
                       std::shared_ptr<BitmapData> icon = nullptr);

    // The root container: made at its first use and put on the stage at index 0.
    static std::shared_ptr<MovieClip> current();

    // Asks the back end to end its loop; `create` then returns.
    static void close();

    // The failure path of every callback: sends an "uncaughtError" event
    // through current()->loaderInfo()->uncaughtErrorEvents(); unless a
    // listener prevents its default, writes the text and "\n" to standard
    // error and ends the process with status 1.
    static void rethrow(const std::string& errorText);
};

}  // namespace platform
