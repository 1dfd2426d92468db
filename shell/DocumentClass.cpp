// DocumentClass.cpp — the stage getter of the root document.
#include "shell/DocumentClass.h"

#include "platform/display/Stage.h"
#include "platform/system/Lib.h"

namespace quolm {

std::shared_ptr<platform::Stage> DocumentClass::get_stage() const {
    return platform::Lib::current()->stage();
}

}  // namespace quolm
