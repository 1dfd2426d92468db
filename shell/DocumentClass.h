// DocumentClass.h — the game object as the root document: a Main that sees
// the stage of the root container even before it is on the display list.
// The start-up makes one only when Main has no static "main".
#pragma once

#include <memory>

#include "game/Main.h"

namespace quolm {

class DocumentClass : public Main {
public:
    DocumentClass() = default;

    // Lib::current()->stage(), not the stage reached through the parents.
    std::shared_ptr<platform::Stage> get_stage() const override;
};

}  // namespace quolm
