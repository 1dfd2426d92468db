// Main.h — the game. (Placeholder until the game lands: an empty sprite.)
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/Sprite.h"

namespace quolm {

class Main : public platform::Sprite {
public:
    // The game's static entry: puts one Main on the root container.
    static void main();

    // The class's static members by name, in declaration order.
    static const std::vector<std::pair<std::string, std::function<void()>>>& statics();
};

}  // namespace quolm
