// HeadlessBackend.h — the native table implemented in-process, without a
// window or a sound device, for tests and benchmarks.
//
// Files are really read. Pictures are not decoded: a PNG or JPEG file gives
// a handle with the size from its header. A WAV file (a "RIFF" header)
// loads as a sound; played once, it is over at the next poll, and looped,
// it plays until stopped. Text is measured deterministically (0.6 of the point
// size per character, 0.65 in bold; 1.25 of the size per line). The clock
// only moves when told to. Everything drawn and played is counted or logged
// so tests can look at it.
#pragma once

#include <string>
#include <vector>

#include "platform/native/NativeApi.h"

namespace platform {

struct HeadlessSoundPlay {
    std::string path;
    double startMs;
    int loops;
    double volume;
    // Stopped through its channel. A channel that is dropped keeps
    // sounding, as it does on a real sound device.
    bool stopped = false;
};

struct HeadlessBackend {
    // Binds the in-process table; the window it "opens" has this client size
    // (full-screen requests get fullscreenWidth x fullscreenHeight).
    static void bind(int width = 810, int height = 520);

    static int windowWidth;
    static int windowHeight;
    static int fullscreenWidth;
    static int fullscreenHeight;

    // What the program asked for.
    static std::string packageCompany, packageFile, packageId, packageVersion;
    static int createFlags;
    static std::string createTitle;
    static int requestedWidth, requestedHeight;
    static bool fullscreen;
    static bool closed;

    // The clock, in ms.
    static double time;

    // The last frame drawn.
    static int framesDrawn;
    static int objectsDrawn;
    static std::vector<HeadlessSoundPlay> plays;
    // The plays of this file still sounding: not stopped, and not over (a
    // sound played once is over by the platform's next look at it).
    static int sounding(const std::string& path);
    static int channelsStopped;

    // The platform's handler, to send events through.
    static LimeEventHandler handler;
    static double send(const LimeEvent& event);
};

}  // namespace platform
