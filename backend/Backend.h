// Backend.h — what the files of lime.ndll share among themselves: the
// window's renderer, pictures as the other files see them, and the draw
// batch that every kind of drawing feeds. Nothing here crosses into the
// platform; the platform only sees the C entries of NativeApi.h.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// The entries are the library's only exports.
#define LIME_EXPORT extern "C" __attribute__((visibility("default")))

namespace lime {

// ---------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------

// A decoded picture. The pixels stay in memory (ARGB8888) so the texture can
// be made again for every renderer the library opens.
struct Picture {
    SDL_Surface* surface = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Texture* enlarged = nullptr;  // software renderer, nearest sampling: a larger copy
    int textureGeneration = -1;       // renderer generation the textures belong to
    bool opaque = false;              // no pixel lets the background through
};

// A 2-D affine matrix {a, b, c, d, tx, ty}.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine from(const double* m) { return {m[0], m[1], m[2], m[3], m[4], m[5]}; }
    float x(double px, double py) const { return static_cast<float>(a * px + c * py + tx); }
    float y(double px, double py) const { return static_cast<float>(b * px + d * py + ty); }
    // How much the matrix scales lengths, on average.
    double scale() const;
};

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

// The window's renderer, or null before the window exists and after it closed.
SDL_Renderer* renderer();
// Changes every time a renderer is made: textures of older ones are stale.
int rendererGeneration();
// Opens and closes the renderer's side of a window (Renderer.cpp):
// an accelerated renderer only, or SDL's software renderer.
bool openRenderer(SDL_Window* window, bool accelerated);
void closeRenderer();
// The renderer's name ("opengl", "software", ...), for the benchmark.
const char* rendererName();

// The picture's texture on the current renderer for this sampling, made on
// first use.
SDL_Texture* pictureTexture(Picture& picture, bool smooth);
// A texture over a surface for the current renderer, blending on.
SDL_Texture* makeTexture(SDL_Surface* surface);

// The draw batch (Renderer.cpp). Vertices pile up while the texture, its
// sampling and the blending stay the same; a change, or the end of the
// frame, submits them. `smooth` only matters for textured draws; `opaque`
// draws (nothing shows through them) skip blending.
void batchUse(SDL_Texture* texture, bool smooth, bool opaque = false);
// Appends vertices and returns the index of the first one.
int batchVertices(int count, SDL_Vertex** out);
void batchIndex(int a, int b, int c);
// A solid or textured quad given by its four corners in window pixels.
void batchQuad(const SDL_FPoint corners[4], const SDL_FPoint texCoords[4], SDL_Color color);
SDL_Color vertexColor(uint32_t rgb, double alpha);

// How far a frame goes: shown (always, but in the benchmark), handed to
// SDL without being drawn, or kept on our side alone.
enum class FrameOutput { Show, QueueOnly, Nothing };
void setFrameOutput(FrameOutput output);

// Closes the audio device when the window closes (Audio.cpp).
void closeAudio();

}  // namespace lime
