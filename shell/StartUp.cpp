// StartUp.cpp — what runs once the window exists: stage settings, a fresh
// loader info, the working directory, the asset catalogue, the game's entry.
#include "game/Main.h"
#include "platform/assets/Assets.h"
#include "platform/display/LoaderInfo.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/system/Lib.h"
#include "shell/ApplicationMain.h"
#include "shell/DefaultAssetLibrary.h"
#include "shell/DocumentClass.h"
#include "shell/WorkingDirectory.h"

namespace quolm {

using namespace platform;

void ApplicationMain::onStageReady() {
    onStageReady(Main::statics(), [] { return std::make_shared<DocumentClass>(); });
}

void ApplicationMain::onStageReady(const StaticMembers& statics, const DocumentFactory& makeDocument) {
    Lib::current()->stage()->setAlign(StageAlign::TOP_LEFT);
    Lib::current()->stage()->setScaleMode(StageScaleMode::NO_SCALE);
    // From here on a failure in a callback goes through this loader info.
    Lib::current()->setLoaderInfo(LoaderInfo::create(nullptr));

    // lime is loaded already; this decides where the manifest and the assets
    // are looked for.
    settleWorkingDirectory();

    Assets::setDefaultLibraryFactory([] { return std::make_shared<DefaultAssetLibrary>(); });
    Assets::initialize();

    for (const auto& [name, member] : statics) {
        if (name == "main") {
            member();
            return;
        }
    }
    if (auto document = makeDocument()) Lib::current()->addChild(document);
}

}  // namespace quolm
