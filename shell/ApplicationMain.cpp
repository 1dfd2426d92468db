#include "shell/ApplicationMain.h"

#include "game/Main.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/system/Lib.h"

namespace quolm {

using namespace platform;

namespace {

void onStageReady() {
    Lib::current()->stage()->setAlign(StageAlign::TOP_LEFT);
    Lib::current()->stage()->setScaleMode(StageScaleMode::NO_SCALE);
    Main::main();
}

}  // namespace

void ApplicationMain::main(int windowFlags) {
    Lib::setPackage("Strandik", "Quolm", "org.quolm.game", "1.0.0");
    Lib::create(onStageReady, 810, 520, 60.0, 0x000000, windowFlags, "Quolm", nullptr);
}

}  // namespace quolm
