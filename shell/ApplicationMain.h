// ApplicationMain.h — the road from process start to the game object: the
// package settings, the window request and the start-up callback.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class DisplayObject;
}

namespace quolm {

class ApplicationMain {
public:
    // A class's static members by name, in declaration order.
    using StaticMembers = std::vector<std::pair<std::string, std::function<void()>>>;
    using DocumentFactory = std::function<std::shared_ptr<platform::DisplayObject>()>;

    static constexpr const char* kCompany = "Strandik";
    static constexpr const char* kFile = "Quolm";
    static constexpr const char* kPackageId = "org.strandik.quolm";
    static constexpr const char* kVersion = "1.0.0";

    // The program's window flags, fixed when it is built (main.cpp): 14
    // (borderless, resizable, hardware) for quolm-windowed, 15 (the same,
    // full-screen) for quolm-fullscreen.
    static const int windowFlags;

    // Registers the package settings and opens the window with the
    // program's flags; returns when the application has been closed.
    static void main();

    // Called once by the platform when the stage exists: stage settings, a
    // fresh loader info, the working directory, the asset catalogue, then
    // the game's static "main".
    static void onStageReady();

    // onStageReady with the game's entry given: the first static member
    // named "main" is called; only without one is a document made by
    // `makeDocument` and added to the root container.
    static void onStageReady(const StaticMembers& statics, const DocumentFactory& makeDocument);

    ApplicationMain() = delete;
};

}  // namespace quolm
