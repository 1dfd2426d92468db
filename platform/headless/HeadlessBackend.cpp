/*
 * Implements the native lime_* table as plain functions inside the process. bind hands lookup to
 * native::bindByName, and lookup resolves each name through a static table. All recorded state
 * lives in HeadlessBackend's statics. createMainFrame stores the platform's handler and sends
 * READY at once; after that, events reach the platform only through HeadlessBackend::send. Sound
 * plays are logged in `plays` and counted per file: soundPlay adds to a file's count, and silence
 * takes it back off once per channel.
 */
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "platform/native/Native.h"

namespace platform {

int HeadlessBackend::windowWidth = 810;
int HeadlessBackend::windowHeight = 520;
int HeadlessBackend::fullscreenWidth = 1920;
int HeadlessBackend::fullscreenHeight = 1080;
std::string HeadlessBackend::packageCompany;
std::string HeadlessBackend::packageFile;
std::string HeadlessBackend::packageId;
std::string HeadlessBackend::packageVersion;
int HeadlessBackend::createFlags = 0;
std::string HeadlessBackend::createTitle;
int HeadlessBackend::requestedWidth = 0;
int HeadlessBackend::requestedHeight = 0;
bool HeadlessBackend::fullscreen = false;
bool HeadlessBackend::closed = false;
double HeadlessBackend::time = 0.0;
int HeadlessBackend::framesDrawn = 0;
int HeadlessBackend::objectsDrawn = 0;
std::vector<HeadlessSoundPlay> HeadlessBackend::plays;
int HeadlessBackend::channelsStopped = 0;
LimeEventHandler HeadlessBackend::handler = nullptr;

namespace {

using H = HeadlessBackend;

// Only the header size is kept; no pixels are decoded.
struct Picture {
    int width = 0;
    int height = 0;
};

struct SoundData {
    std::string path;
};

// `complete` guards the sounding count, and `loops` decides whether the channel ever ends by
// itself.
struct Channel {
    bool complete = false;
    size_t play = 0;  // index into HeadlessBackend::plays
    int loops = 0;
};

// Plays still sounding, by file: tests ask every frame of long games.
std::unordered_map<std::string, int>& soundingPlays() {
    static std::unordered_map<std::string, int> counts;
    return counts;
}

// The channel falls silent, stopped or over; counted once.
void silence(Channel& channel) {
    // The guard makes the count drop exactly once, whichever of channelComplete or channelStop
    // comes first and however often they are called.
    if (channel.complete) return;
    channel.complete = true;
    // Only an index that still names a logged play adjusts a file's count.
    if (channel.play < HeadlessBackend::plays.size()) {
        --soundingPlays()[HeadlessBackend::plays[channel.play].path];
    }
}

struct TextBlock {};
struct Shape {};

// Reading to the end sets eof and fail, so only badbit counts as a failed read.
bool readWhole(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Big-endian with no bounds check, so callers check the size first. The bytes 0x01 0x02 give 258.
unsigned be16(const std::string& s, size_t at) {
    return (static_cast<unsigned char>(s[at]) << 8) | static_cast<unsigned char>(s[at + 1]);
}

unsigned be32(const std::string& s, size_t at) { return (be16(s, at) << 16) | be16(s, at + 2); }

// The size from a PNG or JPEG header; false for anything else.
bool pictureSize(const std::string& bytes, int& width, int& height) {
    static const char png[] = "\x89PNG\r\n\x1a\n";
    // PNG: after the 8-byte signature comes the IHDR chunk, whose width and height are big-endian
    // 32-bit values at offsets 16 and 20. That is why 24 bytes are required.
    if (bytes.size() >= 24 && bytes.compare(0, 8, std::string_view(png, 8)) == 0) {
        width = static_cast<int>(be32(bytes, 16));
        height = static_cast<int>(be32(bytes, 20));
        return width > 0 && height > 0;
    }
    // JPEG starts with the SOI marker FF D8. The loop then walks the segments until a
    // start-of-frame segment holds the size.
    if (bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8) {
        size_t at = 2;
        // at + 9 < size keeps every byte read below, up to the width at at + 8, in range.
        while (at + 9 < bytes.size()) {
            // Each segment must begin with FF; anything else ends the search as unsupported.
            if (static_cast<unsigned char>(bytes[at]) != 0xFF) return false;
            const unsigned marker = static_cast<unsigned char>(bytes[at + 1]);
            const unsigned length = be16(bytes, at + 2);
            // Markers C0 to CF are start-of-frame segments except C4, C8 and CC, which are other
            // segment kinds.
            const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                                      marker != 0xC8 && marker != 0xCC;
            if (startOfFrame) {
                height = static_cast<int>(be16(bytes, at + 5));
                width = static_cast<int>(be16(bytes, at + 7));
                return width > 0 && height > 0;
            }
            // The length counts its own two bytes but not the marker, so a segment at 2 with
            // length 16 is followed by one at 20.
            at += 2 + length;
        }
    }
    return false;
}

int version() { return 1; }

void setPackage(const char* company, const char* file, const char* id, const char* ver) {
    H::packageCompany = company;
    H::packageFile = file;
    H::packageId = id;
    H::packageVersion = ver;
}

// No loop: the window is "open" once READY is sent; tests then drive events.
void createMainFrame(LimeEventHandler handler, void*, int width, int height, int flags,
                     const char* title) {
    // The handler is stored before READY goes out, so a handler that calls back, for example into
    // setFullscreen, can already send events during READY.
    H::handler = handler;
    H::requestedWidth = width;
    H::requestedHeight = height;
    H::createFlags = flags;
    H::createTitle = title;
    // The lowest bit of the create flags asks for full screen.
    H::fullscreen = (flags & 1) != 0;
    LimeEvent ready{};
    ready.type = LIME_EVENT_READY;
    ready.width = H::fullscreen ? H::fullscreenWidth : H::windowWidth;
    ready.height = H::fullscreen ? H::fullscreenHeight : H::windowHeight;
    handler(nullptr, &ready);
}

// Only a flag is recorded; no event is sent.
void close() { H::closed = true; }
const char* error() { return nullptr; }
double timeMs() { return H::time; }

void setFullscreen(int on) {
    // An unchanged request returns early, so repeated calls send no extra RESIZE.
    if (H::fullscreen == (on != 0)) return;
    H::fullscreen = on != 0;
    LimeEvent resize{};
    resize.type = LIME_EVENT_RESIZE;
    resize.width = H::fullscreen ? H::fullscreenWidth : H::windowWidth;
    resize.height = H::fullscreen ? H::fullscreenHeight : H::windowHeight;
    H::send(resize);
}

int getFullscreen() { return H::fullscreen ? 1 : 0; }

// Render calls are counted here and published to objectsDrawn only at renderEnd, so a frame in
// progress never shows a partial count.
int drawnThisFrame = 0;
void renderBegin(uint32_t) { drawnThisFrame = 0; }
void renderGraphics(void*, const double*, double) { ++drawnThisFrame; }
void renderBitmap(void*, const double*, double, int) { ++drawnThisFrame; }
void renderText(void*, const double*, double) { ++drawnThisFrame; }
void renderEnd() {
    ++H::framesDrawn;
    H::objectsDrawn = drawnThisFrame;
}

// Empty objects still give each handle its own non-null address and give release something to
// delete.
void* gfxCreate() { return new Shape(); }
void gfxSet(void*, const LimeGfxData*) {}
void gfxRelease(void* shape) { delete static_cast<Shape*>(shape); }

// Null when the file cannot be read or is not a PNG or JPEG of positive size.
void* bitmapLoad(const char* path) {
    std::string bytes;
    int width = 0, height = 0;
    if (!readWhole(path, bytes) || !pictureSize(bytes, width, height)) return nullptr;
    return new Picture{width, height};
}

void bitmapSize(void* picture, int* width, int* height) {
    *width = static_cast<Picture*>(picture)->width;
    *height = static_cast<Picture*>(picture)->height;
}

void bitmapRelease(void* picture) { delete static_cast<Picture*>(picture); }

// Counts UTF-8 characters, not bytes.
int characters(const char* text) {
    int count = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        // Bytes of the form 10xxxxxx continue a character, so only lead bytes are counted: "é" (C3
        // A9) counts as 1.
        if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

void textMeasure(const LimeTextRun* runs, int count, double size, double* width, double* height) {
    double w = 0.0;
    // Example: "abc" at size 20 measures 3 * 20 * 0.6 = 36 wide and 25 high. The height is always
    // one line, however many runs or newlines there are.
    for (int i = 0; i < count; ++i) w += characters(runs[i].text) * size * (runs[i].bold ? 0.65 : 0.6);
    *width = w;
    *height = size * 1.25;
}

void* textCreate() { return new TextBlock(); }
void textSet(void*, const LimeTextRun*, int, double, double, double, double, int, uint32_t) {}
void textRelease(void* block) { delete static_cast<TextBlock*>(block); }

int fileRead(const char* path, int maxLength, unsigned char** data, int* length) {
    std::ifstream in(path, std::ios::binary);
    // A negative limit is refused outright, before anything is read.
    if (!in || maxLength < 0) return LIME_FILE_UNREADABLE;
    // In pieces, and never more than one byte past the limit, as the back end reads.
    const size_t limit = static_cast<size_t>(maxLength) + 1;
    std::string bytes;
    char piece[65536];
    // Each read asks only for what is still allowed. A short read at the end of the file sets fail
    // and ends the loop.
    while (bytes.size() < limit) {
        in.read(piece, static_cast<std::streamsize>(std::min(sizeof piece, limit - bytes.size())));
        bytes.append(piece, static_cast<size_t>(in.gcount()));
        if (!in) break;
    }
    // eof and fail are expected at the end of a file; only badbit is a failure.
    if (in.bad()) return LIME_FILE_UNREADABLE;
    // With maxLength 10 and a file of 100 bytes, 11 bytes are read and the result is TOO_LONG.
    if (bytes.size() > static_cast<size_t>(maxLength)) return LIME_FILE_TOO_LONG;
    *data = static_cast<unsigned char*>(std::malloc(bytes.size() + 1));
    // The buffer comes from malloc, so freeData's std::free is its matching release; the extra
    // byte is not counted in *length.
    std::memcpy(*data, bytes.data(), bytes.size());
    *length = static_cast<int>(bytes.size());
    return LIME_FILE_READ;
}

void freeData(void* data) { std::free(data); }

void* soundLoad(const char* path, int) {
    std::string bytes;
    // A sound needs a readable file that begins with "RIFF"; the music flag is ignored.
    if (!readWhole(path, bytes) || bytes.compare(0, 4, "RIFF") != 0) return nullptr;
    return new SoundData{path};
}

void soundRelease(void* sound) { delete static_cast<SoundData*>(sound); }

void* soundPlay(void* sound, double startMs, int loops, double volume, double) {
    // Every play is logged and counted as sounding, and its channel keeps the index into the log.
    // The last argument is ignored.
    H::plays.push_back({static_cast<SoundData*>(sound)->path, startMs, loops, volume});
    ++soundingPlays()[H::plays.back().path];
    return new Channel{false, H::plays.size() - 1, loops};
}

// A sound played once is over by the first look after it started; a
// looping one sounds until it is stopped.
int channelComplete(void* channel) {
    auto* c = static_cast<Channel*>(channel);
    // A channel played once completes at the first query. A looping one completes only through
    // channelStop.
    if (c->loops == 0) silence(*c);
    return c->complete ? 1 : 0;
}

void channelStop(void* channel) {
    auto* c = static_cast<Channel*>(channel);
    // A play that is already over is not marked stopped, yet channelsStopped counts every call,
    // even on finished channels.
    if (!c->complete && c->play < H::plays.size()) H::plays[c->play].stopped = true;
    silence(*c);
    ++H::channelsStopped;
}

// Deleting without silence leaves the file's sounding count unchanged.
void channelRelease(void* channel) { delete static_cast<Channel*>(channel); }

const std::unordered_map<std::string_view, void*>& symbols() {
    // The keys view string literals, which live for the whole program. Each function pointer is
    // stored as void* for lookup and must be cast back to its own signature to be called.
    static const std::unordered_map<std::string_view, void*> table = {
        {"lime_version", reinterpret_cast<void*>(&version)},
        {"lime_set_package", reinterpret_cast<void*>(&setPackage)},
        {"lime_create_main_frame", reinterpret_cast<void*>(&createMainFrame)},
        {"lime_close", reinterpret_cast<void*>(&close)},
        {"lime_error", reinterpret_cast<void*>(&error)},
        {"lime_time_ms", reinterpret_cast<void*>(&timeMs)},
        {"lime_stage_set_fullscreen", reinterpret_cast<void*>(&setFullscreen)},
        {"lime_stage_get_fullscreen", reinterpret_cast<void*>(&getFullscreen)},
        {"lime_render_begin", reinterpret_cast<void*>(&renderBegin)},
        {"lime_render_graphics", reinterpret_cast<void*>(&renderGraphics)},
        {"lime_render_bitmap", reinterpret_cast<void*>(&renderBitmap)},
        {"lime_render_text", reinterpret_cast<void*>(&renderText)},
        {"lime_render_end", reinterpret_cast<void*>(&renderEnd)},
        {"lime_gfx_create", reinterpret_cast<void*>(&gfxCreate)},
        {"lime_gfx_set", reinterpret_cast<void*>(&gfxSet)},
        {"lime_gfx_release", reinterpret_cast<void*>(&gfxRelease)},
        {"lime_bitmap_load", reinterpret_cast<void*>(&bitmapLoad)},
        {"lime_bitmap_size", reinterpret_cast<void*>(&bitmapSize)},
        {"lime_bitmap_release", reinterpret_cast<void*>(&bitmapRelease)},
        {"lime_text_measure", reinterpret_cast<void*>(&textMeasure)},
        {"lime_text_create", reinterpret_cast<void*>(&textCreate)},
        {"lime_text_set", reinterpret_cast<void*>(&textSet)},
        {"lime_text_release", reinterpret_cast<void*>(&textRelease)},
        {"lime_file_read", reinterpret_cast<void*>(&fileRead)},
        {"lime_free", reinterpret_cast<void*>(&freeData)},
        {"lime_sound_load", reinterpret_cast<void*>(&soundLoad)},
        {"lime_sound_release", reinterpret_cast<void*>(&soundRelease)},
        {"lime_sound_play", reinterpret_cast<void*>(&soundPlay)},
        {"lime_channel_is_complete", reinterpret_cast<void*>(&channelComplete)},
        {"lime_channel_stop", reinterpret_cast<void*>(&channelStop)},
        {"lime_channel_release", reinterpret_cast<void*>(&channelRelease)},
    };
    return table;
}

void* lookup(void*, const char* name) {
    const auto found = symbols().find(name);
    // An unknown name gives null; the first argument is ignored.
    return found == symbols().end() ? nullptr : found->second;
}

}  // namespace

// Resets the window, clock, counters, sound log and handler. The package strings, requested size
// and full-screen size keep their values.
void HeadlessBackend::bind(int width, int height) {
    windowWidth = width;
    windowHeight = height;
    createFlags = 0;
    createTitle.clear();
    fullscreen = false;
    closed = false;
    time = 0.0;
    framesDrawn = 0;
    objectsDrawn = 0;
    plays.clear();
    soundingPlays().clear();
    channelsStopped = 0;
    // With no handler, events sent before createMainFrame are dropped and send returns 0.
    handler = nullptr;
    native::bindByName(&lookup, nullptr);
}

int HeadlessBackend::sounding(const std::string& path) {
    // find is used rather than [] so that asking about a file never played adds no entry.
    const auto found = soundingPlays().find(path);
    return found == soundingPlays().end() ? 0 : found->second;
}

double HeadlessBackend::send(const LimeEvent& event) {
    return handler != nullptr ? handler(nullptr, &event) : 0.0;
}

}  // namespace platform
