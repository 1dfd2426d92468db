// CairoPeer.h — the benchmark's CPU peer: the same display list drawn by
// Cairo into an image surface, antialiased, fills by the nonzero rule.
#pragma once

#include <string>

namespace platform {
class Stage;
}

namespace bench {

class CairoPeer {
public:
    CairoPeer(int width, int height, const std::string& background);
    ~CairoPeer();
    CairoPeer(const CairoPeer&) = delete;
    CairoPeer& operator=(const CairoPeer&) = delete;

    // One frame of the stage's display list (its direct children).
    void draw(const platform::Stage& stage);
    // Writes the last frame, to look at.
    void save(const std::string& path) const;

private:
    struct Surfaces;
    Surfaces* surfaces_;
};

}  // namespace bench
