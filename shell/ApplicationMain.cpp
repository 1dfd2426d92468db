// ApplicationMain.cpp — the entry: package settings and the window request.
// The start-up callback that the window brings is in StartUp.cpp.
#include "shell/ApplicationMain.h"

#include "platform/system/Lib.h"

namespace quolm {

using namespace platform;

void ApplicationMain::main() {
    Lib::setPackage(kCompany, kFile, kPackageId, kVersion);
    Lib::create([] { onStageReady(); }, 810, 520, 60.0, 0x000000, windowFlags, "Quolm", nullptr);
}

}  // namespace quolm
