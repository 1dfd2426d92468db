// Audio.cpp — sounds on SDL2_mixer. Every sound, effect or tune, is a
// Mix_Chunk played on a channel of its own, so a jingle plays over the menu
// music and jumps over the level music; channels are added when all are busy.
// The music flag changes nothing: the tunes are short enough to hold.
// Without a sound device the game runs in silence: sounds still load (so a
// good file never reports "Could not load") and their channels end when the
// sound would have.
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "backend/Backend.h"
#include "backend/QuietStandardError.h"
#include "backend/WavBytes.h"
#include "platform/native/NativeApi.h"

extern "C" double lime_time_ms(void);

namespace lime {

// ---------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------

namespace {

struct Sound {
    Mix_Chunk* chunk = nullptr;  // null when loaded without a device
    double durationMs = 0;
};

// A mixer channel and the play that last started on it. Plays start only on
// the main thread, so a channel whose generation moved on belongs to a later
// play and the earlier one is over.
struct Slot {
    uint64_t generation = 0;
    Mix_Chunk* view = nullptr;  // a chunk starting part-way into a sound, owned here
    Sound* sound = nullptr;
};

struct Channel {
    int mixChannel = -1;  // -1: a silent play timed by the clock
    uint64_t generation = 0;
    double silentEnd = 0;
    bool done = false;
};

struct AudioState {
    bool tried = false;
    bool open = false;
    int frequency = 0;
    int frameBytes = 0;
    std::vector<Slot> slots;
};

// ---------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------

constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 4096;

AudioState& state() {
    static AudioState* s = new AudioState();
    return *s;
}

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

bool openAudio() {
    AudioState& s = state();
    if (s.tried) return s.open;
    s.tried = true;
    {
        QuietStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&s.frequency, &format, &channels);
    s.frameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    s.slots.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), Slot());
    s.open = s.frequency > 0 && s.frameBytes > 0;
    return s.open;
}

void dropView(Slot& slot) {
    delete slot.view;
    slot.view = nullptr;
}

// A channel that is not playing, adding channels when all are busy.
int freeChannel() {
    AudioState& s = state();
    int channel = Mix_GroupAvailable(-1);
    while (channel < 0 && static_cast<int>(s.slots.size()) < kMaxChannels) {
        const int more = std::min(static_cast<int>(s.slots.size()) * 2, kMaxChannels);
        s.slots.resize(static_cast<size_t>(Mix_AllocateChannels(more)));
        channel = Mix_GroupAvailable(-1);
    }
    return channel < static_cast<int>(s.slots.size()) ? channel : -1;
}

bool playing(const Channel& channel) {
    const AudioState& s = state();
    if (channel.done) return false;
    if (channel.mixChannel < 0) return lime_time_ms() < channel.silentEnd;
    if (!s.open || channel.mixChannel >= static_cast<int>(s.slots.size())) return false;
    return s.slots[channel.mixChannel].generation == channel.generation &&
           Mix_Playing(channel.mixChannel) != 0;
}

}  // namespace

void closeAudio() {
    AudioState& s = state();
    if (s.open) {
        Mix_HaltChannel(-1);
        for (Slot& slot : s.slots) dropView(slot);
        s.slots.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    s.open = false;
    s.tried = false;
}

}  // namespace lime

// ---------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------

using namespace lime;

LIME_EXPORT void* lime_sound_load(const char* path, int) {
    // Only WAV files are sounds here, device or not.
    std::vector<unsigned char> wav;
    if (path == nullptr || !readWavBytes(path, wav)) return nullptr;
    auto* sound = new (std::nothrow) Sound();
    if (sound == nullptr) return nullptr;
    if (openAudio()) {
        sound->chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (sound->chunk == nullptr) {
            delete sound;
            return nullptr;
        }
        const double frames = static_cast<double>(sound->chunk->alen) / state().frameBytes;
        sound->durationMs = frames * 1000.0 / state().frequency;
        return sound;
    }
    // No device: check the file decodes and remember how long it lasts.
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &spec, &buffer,
                       &length) == nullptr) {
        delete sound;
        return nullptr;
    }
    const double frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8.0 * spec.channels;
    sound->durationMs = frameBytes > 0 && spec.freq > 0 ? length / frameBytes * 1000.0 / spec.freq : 0;
    SDL_FreeWAV(buffer);
    return sound;
}

LIME_EXPORT void lime_sound_release(void* handle) {
    auto* sound = static_cast<Sound*>(handle);
    if (sound == nullptr) return;
    AudioState& s = state();
    for (size_t c = 0; c < s.slots.size(); ++c) {
        Slot& slot = s.slots[c];
        if (slot.sound != sound) continue;
        if (s.open) Mix_HaltChannel(static_cast<int>(c));
        dropView(slot);
        slot.sound = nullptr;
    }
    // Also halts any channel still playing it.
    if (sound->chunk != nullptr) Mix_FreeChunk(sound->chunk);
    delete sound;
}

LIME_EXPORT void* lime_sound_play(void* handle, double startMs, int loops, double volume,
                                  double pan) {
    auto* sound = static_cast<Sound*>(handle);
    if (sound == nullptr) return nullptr;
    loops = std::max(loops, 0);
    startMs = std::isfinite(startMs) ? std::max(startMs, 0.0) : 0.0;
    auto* channel = new (std::nothrow) Channel();
    if (channel == nullptr) return nullptr;
    AudioState& s = state();
    if (sound->chunk == nullptr || !s.open) {
        const double length = sound->durationMs * (static_cast<double>(loops) + 1) - startMs;
        channel->silentEnd = lime_time_ms() + std::max(length, 0.0);
        return channel;
    }
    // A start part-way in plays a view of the sound from there on.
    Mix_Chunk* chunk = sound->chunk;
    Mix_Chunk* view = nullptr;
    if (startMs > 0) {
        const double frame = std::floor(startMs / 1000.0 * s.frequency);
        const double offset = frame * s.frameBytes;
        if (offset >= chunk->alen) {
            delete channel;
            return nullptr;
        }
        view = new (std::nothrow) Mix_Chunk{0, chunk->abuf + static_cast<size_t>(offset),
                                            chunk->alen - static_cast<Uint32>(offset), chunk->volume};
        if (view == nullptr) {
            delete channel;
            return nullptr;
        }
        chunk = view;
    }
    const int c = freeChannel();
    if (c < 0) {
        delete view;
        delete channel;
        return nullptr;
    }
    Slot& slot = s.slots[c];
    dropView(slot);
    slot.view = view;
    slot.sound = sound;
    ++slot.generation;
    // Volume and pan go on before the channel starts, so no loud first buffer.
    const double p = std::isfinite(pan) ? std::clamp(pan, -1.0, 1.0) : 0.0;
    const double v = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 1.0;
    Mix_Volume(c, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    Mix_SetPanning(c, static_cast<Uint8>(std::lround(255 * std::min(1.0, 1.0 - p))),
                   static_cast<Uint8>(std::lround(255 * std::min(1.0, 1.0 + p))));
    if (Mix_PlayChannel(c, chunk, loops) < 0) {
        delete channel;
        return nullptr;
    }
    channel->mixChannel = c;
    channel->generation = slot.generation;
    return channel;
}

LIME_EXPORT int lime_channel_is_complete(void* handle) {
    auto* channel = static_cast<Channel*>(handle);
    return channel == nullptr || !playing(*channel) ? 1 : 0;
}

LIME_EXPORT void lime_channel_stop(void* handle) {
    auto* channel = static_cast<Channel*>(handle);
    if (channel == nullptr) return;
    if (playing(*channel) && channel->mixChannel >= 0) Mix_HaltChannel(channel->mixChannel);
    channel->done = true;
}

LIME_EXPORT void lime_channel_release(void* handle) { delete static_cast<Channel*>(handle); }
