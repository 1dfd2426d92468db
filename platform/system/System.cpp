/*
 * Process-level calls on the shared runtime state: exit stores the code for runEntry to return,
 * then asks the loop to close.
 */
#include "platform/system/System.h"

#include "platform/system/Lib.h"
#include "platform/system/Runtime.h"
#include "platform/system/RuntimeState.h"

namespace platform {

void System::exit(int code) {
    Runtime::setExitCode(code);
    Lib::close();
}

const std::vector<std::string>& System::args() { return runtimeState().args; }

void System::setArgs(std::vector<std::string> args) { runtimeState().args = std::move(args); }

}  // namespace platform
