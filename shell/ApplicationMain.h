// ApplicationMain.h — the road from process start to the game object.
#pragma once

namespace quolm {

class ApplicationMain {
public:
    // Registers the package settings and opens the window; returns when the
    // application has been closed. `windowFlags` is the deliverable's.
    static void main(int windowFlags);
};

}  // namespace quolm
