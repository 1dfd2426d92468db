// BenchScene.h — a frame of the game's kind for the drawing benchmark: a
// full-stage background picture, rings and arcs from a speck at the centre
// to twice the stage's width, two discs and the score text, built with the
// platform's display objects so the benchmark walks what the game walks.
#pragma once

#include <memory>
#include <string>

namespace platform {
class Stage;
}

namespace bench {

// Writes the background picture (a PNG of width x height) and returns its path.
std::string writeBackground(int width, int height);

// Fills the stage with `objects` display objects: the background, two
// discs, the score text and objects - 4 arcs. The same seed gives the same scene.
void buildScene(platform::Stage& stage, int objects, const std::string& background);

}  // namespace bench
