// Text.cpp — text fields: runs of text in a bold or regular sans-serif face
// (Liberation Sans, opened by its path, or what fontconfig finds in its
// place; drawn by SDL2_ttf), measured for the platform's autoSize and
// rendered once per change into a picture that the drawing path shows
// through the field's matrix, over the field's background when it has one.
// A point is a pixel: SDL2_ttf's default 72 dpi. The faces are looked for on
// a thread of their own while the window opens.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backend/Backend.h"
#include "backend/media/Media.h"
#include "platform/native/NativeApi.h"

namespace lime {

// ---------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------

namespace {

// A piece of one run on one line.
struct Piece {
    std::string text;
    bool bold;
    uint32_t color;
    int line;
};

// One weight of the face: where Debian puts its file (fonts-liberation2, and
// fonts-liberation before it), what to ask fontconfig for when neither is
// there, and a file to try when even that does not open.
struct Face {
    const char* files[2];
    const char* pattern;
    const char* lastResort;
};

struct TextState {
    bool initialised = false;
    std::thread finder;  // looks the faces up while the window opens
    std::string boldPath;
    std::string regularPath;
    std::map<std::pair<bool, int>, TTF_Font*> fonts;  // (bold, pixel size)
};

// ---------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------

// Liberation Sans: the menu's widest score line, " Score: 99999 Level 6/6 "
// in bold at 35, fits the 810-pixel window from x = 370 (DejaVu Sans, the
// usual sans-serif, runs off its edge from four digits on).
constexpr Face kBold = {{"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
                         "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"},
                        "Liberation Sans:weight=bold:fontformat=TrueType",
                        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
constexpr Face kRegular = {{"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                            "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
                           "Liberation Sans:weight=regular:fontformat=TrueType",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

TextState& state() {
    static TextState* s = new TextState();
    return *s;
}

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

// Fontconfig's nearest match: Liberation Sans wherever it lies, else a face
// of the same widths, else the usual sans-serif.
std::string matchFace(const char* pattern) {
    std::string path;
    if (!FcInit()) return path;
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (wanted == nullptr) return path;
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, wanted, &result);
    FcChar8* file = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        path = reinterpret_cast<const char*>(file);
    }
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(wanted);
    return path;
}

std::string findFace(const Face& face) {
    for (const char* file : face.files) {
        if (access(file, R_OK) == 0) return file;
    }
    return matchFace(face.pattern);
}

void findFaces() {
    TextState& s = state();
    s.boldPath = findFace(kBold);
    s.regularPath = findFace(kRegular);
}

void initText() {
    TextState& s = state();
    if (s.initialised) return;
    s.initialised = true;
    if (s.finder.joinable()) {
        s.finder.join();
    } else {
        findFaces();
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "lime: no text: %s\n", TTF_GetError());
        return;
    }
}

TTF_Font* font(bool bold, double size) {
    initText();
    TextState& s = state();
    const int pixels = std::clamp(static_cast<int>(std::lround(size)), 1, 2000);
    const auto key = std::make_pair(bold, pixels);
    if (const auto found = s.fonts.find(key); found != s.fonts.end()) return found->second;
    const std::string& path = bold ? s.boldPath : s.regularPath;
    TTF_Font* opened = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixels);
    if (opened == nullptr) opened = TTF_OpenFont((bold ? kBold : kRegular).lastResort, pixels);
    if (opened == nullptr) {
        static bool warned = false;
        if (!warned) std::fprintf(stderr, "lime: no sans-serif face: %s\n", TTF_GetError());
        warned = true;
    }
    s.fonts[key] = opened;
    return opened;
}

// Splits the runs at line breaks.
std::vector<Piece> pieces(const LimeTextRun* runs, int count, int* lines) {
    std::vector<Piece> out;
    int line = 0;
    for (int i = 0; i < count; ++i) {
        if (runs[i].text == nullptr) continue;
        std::string text = runs[i].text;
        size_t start = 0;
        for (;;) {
            const size_t end = text.find_first_of("\r\n", start);
            const std::string part = text.substr(start, end == std::string::npos ? end : end - start);
            if (!part.empty()) out.push_back({part, runs[i].bold != 0, runs[i].color, line});
            if (end == std::string::npos) break;
            // "\r\n" is one break.
            start = end + 1;
            if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
            ++line;
        }
    }
    *lines = line + 1;
    return out;
}

int lineHeight(double size) {
    TTF_Font* face = font(false, size);
    return face != nullptr ? TTF_FontHeight(face) : static_cast<int>(std::lround(size * 1.2));
}

int lineSkip(double size) {
    TTF_Font* face = font(false, size);
    return face != nullptr ? TTF_FontLineSkip(face) : static_cast<int>(std::lround(size * 1.2));
}

// Lays the pieces out: their x positions and the size of the whole.
void measure(const std::vector<Piece>& parts, int lines, double size, std::vector<int>& xs,
             int* width, int* height) {
    std::vector<int> lineWidths(lines, 0);
    xs.clear();
    for (const Piece& piece : parts) {
        int w = 0, h = 0;
        TTF_Font* face = font(piece.bold, size);
        if (face == nullptr || TTF_SizeUTF8(face, piece.text.c_str(), &w, &h) != 0) w = 0;
        xs.push_back(lineWidths[piece.line]);
        lineWidths[piece.line] += w;
    }
    *width = lines > 0 ? *std::max_element(lineWidths.begin(), lineWidths.end()) : 0;
    *height = lineHeight(size) + (lines - 1) * lineSkip(size);
}

SDL_Surface* renderText(const std::vector<Piece>& parts, int lines, double size) {
    std::vector<int> xs;
    int width = 0, height = 0;
    measure(parts, lines, size, xs, &width, &height);
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return nullptr;
    SDL_FillRect(surface, nullptr, 0);
    const int skip = lineSkip(size);
    for (size_t i = 0; i < parts.size(); ++i) {
        TTF_Font* face = font(parts[i].bold, size);
        if (face == nullptr) continue;
        const SDL_Color color = {static_cast<Uint8>(parts[i].color >> 16),
                                 static_cast<Uint8>(parts[i].color >> 8),
                                 static_cast<Uint8>(parts[i].color), 255};
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(face, parts[i].text.c_str(), color);
        if (glyphs == nullptr) continue;
        // Copied, not blended: blending onto the clear picture would darken
        // the letters' soft edges. Runs sit side by side, never overlapping.
        SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
        SDL_Rect at = {xs[i], parts[i].line * skip, glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs, nullptr, surface, &at);
        SDL_FreeSurface(glyphs);
    }
    return surface;
}

}  // namespace

void findFacesSoon() {
    TextState& s = state();
    if (s.initialised || s.finder.joinable()) return;
    s.finder = std::thread(findFaces);
}

}  // namespace lime

// ---------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------

using namespace lime;

LIME_EXPORT void lime_text_measure(const LimeTextRun* runs, int runCount, double size,
                                   double* width, double* height) {
    int lines = 1;
    const std::vector<Piece> parts = pieces(runs, runs != nullptr ? runCount : 0, &lines);
    std::vector<int> xs;
    int w = 0, h = 0;
    measure(parts, lines, size, xs, &w, &h);
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
}

LIME_EXPORT void* lime_text_create(void) { return new (std::nothrow) TextBlock(); }

LIME_EXPORT void lime_text_set(void* handle, const LimeTextRun* runs, int runCount, double size,
                               double boxWidth, double boxHeight, double gutter, int background,
                               uint32_t backgroundColor) {
    auto* block = static_cast<TextBlock*>(handle);
    if (block == nullptr) return;
    forgetText(*block);
    SDL_FreeSurface(block->surface);
    int lines = 1;
    const std::vector<Piece> parts = pieces(runs, runs != nullptr ? runCount : 0, &lines);
    block->surface = renderText(parts, lines, size);
    block->boxWidth = boxWidth;
    block->boxHeight = boxHeight;
    block->gutter = gutter;
    block->background = background != 0;
    block->backgroundColor = backgroundColor;
}

LIME_EXPORT void lime_text_release(void* handle) {
    auto* block = static_cast<TextBlock*>(handle);
    if (block == nullptr) return;
    forgetText(*block);
    SDL_FreeSurface(block->surface);
    delete block;
}
