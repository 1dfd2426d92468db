#include "game/Main.h"

#include "platform/system/Lib.h"

namespace quolm {

void Main::main() { platform::Lib::current()->addChild(std::make_shared<Main>()); }

const std::vector<std::pair<std::string, std::function<void()>>>& Main::statics() {
    static const std::vector<std::pair<std::string, std::function<void()>>> members = {
        {"main", &Main::main}};
    return members;
}

}  // namespace quolm
