// Audio.cpp — sounds on SDL2_mixer. Every sound, effect or tune, is a
// Mix_Chunk played on a channel of its own, so a jingle plays over the menu
// music and jumps over the level music; channels are added when all are busy.
// The music flag changes nothing: the tunes are short enough to hold.
//
// Start-up waits for none of it: a load reads a WAV file's chunks and asks
// SDL whether the file decodes, without reading the samples (SoundCheck.h,
// which also keeps a header's claims to what the file holds); the samples
// are decoded later, only when there is a device to play them on. The device
// opens on a thread of its own after the window's first frame, SDL2_mixer
// being loaded there too; a sound played before then starts once the device
// and its samples are ready. Without a sound device the game runs in
// silence: sounds still load (so a good file never reports "Could not load")
// and their channels end when the sound would have.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "backend/Backend.h"
#include "backend/Deferred.h"
#include "backend/MixerLibrary.h"
#include "backend/QuietAlsa.h"
#include "backend/SoundCheck.h"
#include "platform/native/NativeApi.h"

extern "C" double lime_time_ms(void);

namespace lime {

// ---------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------

namespace {

struct Sound : Decodable {
    std::string path;
    double durationMs = 0;
    bool deferred = false;       // its decoding was asked for (main thread only)
    SDL_AudioSpec spec{};        // of `samples`
    Uint8* samples = nullptr;    // as decoded; none before or without a device
    Uint32 length = 0;
    Uint8* converted = nullptr;  // the chunk's samples when they had to be converted
    Mix_Chunk* chunk = nullptr;  // in the device's format, made at the first play
};

// A mixer channel and the play that last started on it. Plays start only on
// the main thread, so a channel whose generation moved on belongs to a later
// play and the earlier one is over.
struct Slot {
    uint64_t generation = 0;
    Mix_Chunk* view = nullptr;  // a chunk starting part-way into a sound, owned here
    Sound* sound = nullptr;
};

struct Request {
    Sound* sound = nullptr;
    double startMs = 0;
    int loops = 0;
    double volume = 1;
    double pan = 0;
    double askedAt = 0;
};

struct Channel {
    int mixChannel = -1;  // -1: a silent play timed by the clock
    uint64_t generation = 0;
    double silentEnd = 0;
    bool done = false;
    bool waiting = false;  // `request` starts once the device and its samples are ready
    Request request;
};

enum class Device { Unknown, Opening, Open, None };

struct AudioState {
    std::atomic<Device> device{Device::Unknown};
    std::thread opener;
    bool settled = false;  // the main thread has acted on the device's fate
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    int frameBytes = 0;
    std::vector<Slot> slots;
    std::vector<Sound*> sounds;     // every loaded sound
    std::vector<Channel*> waiting;  // plays asked for before they could start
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

// On the opener thread: nothing else touches the mixer until it is done.
bool openAudio() {
    AudioState& s = state();
    if (!loadMixer()) return false;
    std::lock_guard<std::mutex> lock(sdlInitLock());
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_QuerySpec(&s.frequency, &s.format, &s.channels);
    s.frameBytes = s.channels * static_cast<int>(SDL_AUDIO_BITSIZE(s.format) / 8);
    s.slots.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), Slot());
    if (s.frequency > 0 && s.frameBytes > 0) return true;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

void startAudio() {
    AudioState& s = state();
    Device expected = Device::Unknown;
    if (!s.device.compare_exchange_strong(expected, Device::Opening)) return;
    s.opener = std::thread([] {
        state().device = openAudio() ? Device::Open : Device::None;
        // SDL keeps per-thread data (its error text) for threads it did not make.
        SDL_TLSCleanup();
    });
}

bool deviceOpen() { return state().device == Device::Open; }

void decodeSound(Decodable& self) {
    auto& sound = static_cast<Sound&>(self);
    // The file was checked when it loaded; one that has changed since into
    // something that no longer decodes plays nothing.
    if (!decodeWav(sound.path.c_str(), &sound.spec, &sound.samples, &sound.length)) {
        sound.samples = nullptr;
        sound.length = 0;
    }
}

void needSamples(Sound& sound) {
    if (sound.deferred) return;
    sound.deferred = true;
    deferDecode(sound, decodeSound);
}

void dropSamples(Sound& sound) {
    if (sound.samples != nullptr) SDL_FreeWAV(sound.samples);
    sound.samples = nullptr;
}

void dropChunk(Sound& sound) {
    if (sound.chunk != nullptr) Mix_FreeChunk(sound.chunk);
    SDL_free(sound.converted);
    sound.chunk = nullptr;
    sound.converted = nullptr;
}

// The sound in the device's format, made on first use from its decoded samples.
Mix_Chunk* chunkOf(Sound& sound) {
    AudioState& s = state();
    if (sound.chunk != nullptr) return sound.chunk;
    decodeNow(sound);
    if (sound.samples == nullptr) return nullptr;
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, sound.spec.format, sound.spec.channels, sound.spec.freq, s.format,
                                        static_cast<Uint8>(s.channels), s.frequency);
    if (built < 0) return nullptr;
    if (built == 0) {
        // Already the device's format: the chunk plays the decoded samples.
        sound.chunk = Mix_QuickLoad_RAW(sound.samples, sound.length);
        return sound.chunk;
    }
    cvt.len = static_cast<int>(sound.length);
    cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(cvt.len) * cvt.len_mult));
    if (cvt.buf == nullptr) return nullptr;
    std::memcpy(cvt.buf, sound.samples, sound.length);
    if (SDL_ConvertAudio(&cvt) != 0) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    sound.converted = cvt.buf;
    sound.chunk = Mix_QuickLoad_RAW(cvt.buf, static_cast<Uint32>(cvt.len_cvt));
    return sound.chunk;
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

// Starts a play on the device; false when nothing plays.
bool startOnDevice(Channel& channel, const Request& r) {
    AudioState& s = state();
    Mix_Chunk* chunk = chunkOf(*r.sound);
    if (chunk == nullptr) return false;
    // A start part-way in plays a view of the sound from there on.
    Mix_Chunk* view = nullptr;
    if (r.startMs > 0) {
        const double frame = std::floor(r.startMs / 1000.0 * s.frequency);
        const double offset = frame * s.frameBytes;
        if (offset >= chunk->alen) return false;
        view = new (std::nothrow) Mix_Chunk{0, chunk->abuf + static_cast<size_t>(offset),
                                            chunk->alen - static_cast<Uint32>(offset), chunk->volume};
        if (view == nullptr) return false;
        chunk = view;
    }
    const int c = freeChannel();
    if (c < 0) {
        delete view;
        return false;
    }
    Slot& slot = s.slots[c];
    dropView(slot);
    slot.view = view;
    slot.sound = r.sound;
    ++slot.generation;
    // Volume and pan go on before the channel starts, so no loud first buffer.
    Mix_Volume(c, static_cast<int>(std::lround(r.volume * MIX_MAX_VOLUME)));
    Mix_SetPanning(c, static_cast<Uint8>(std::lround(255 * std::min(1.0, 1.0 - r.pan))),
                   static_cast<Uint8>(std::lround(255 * std::min(1.0, 1.0 + r.pan))));
    if (Mix_PlayChannel(c, chunk, r.loops) < 0) return false;
    channel.mixChannel = c;
    channel.generation = slot.generation;
    return true;
}

// A play in silence lasts as long as the sound would, from when it was asked for.
void startSilent(Channel& channel, const Request& r) {
    const double length = r.sound->durationMs * (static_cast<double>(r.loops) + 1) - r.startMs;
    channel.silentEnd = r.askedAt + std::max(length, 0.0);
}

void forgetWaiting(Channel* channel) {
    auto& waiting = state().waiting;
    waiting.erase(std::remove(waiting.begin(), waiting.end(), channel), waiting.end());
}

// Whether a play can start on the device now: its samples are decoded, or
// nothing decodes them in the background (then they are decoded here).
bool readyToStart(Sound& sound) {
    if (isDecoded(sound) || !backgroundDecodingAllowed()) return true;
    decodeSoon(sound);
    return false;
}

// On the main thread: acts on the device's fate once it is known, and starts
// the plays that were waiting for it, in the order they were asked for.
void settle() {
    AudioState& s = state();
    if (!s.settled) {
        const Device device = s.device;
        if (device != Device::Open && device != Device::None) return;
        if (s.opener.joinable()) s.opener.join();
        s.settled = true;
        // With a device every sound's samples will be needed; without, none.
        if (device == Device::Open) {
            for (Sound* sound : s.sounds) needSamples(*sound);
            for (Channel* channel : s.waiting) decodeSoon(*channel->request.sound);
        }
    }
    if (s.waiting.empty()) return;
    const bool open = deviceOpen();
    std::vector<Channel*> still;
    for (Channel* channel : s.waiting) {
        if (open && !readyToStart(*channel->request.sound)) {
            still.push_back(channel);
            continue;
        }
        channel->waiting = false;
        if (open) {
            channel->done = !startOnDevice(*channel, channel->request);
        } else {
            startSilent(*channel, channel->request);
        }
    }
    s.waiting = std::move(still);
}

bool playing(Channel& channel) {
    AudioState& s = state();
    settle();
    if (channel.done) return false;
    if (channel.waiting) return true;
    if (channel.mixChannel < 0) return lime_time_ms() < channel.silentEnd;
    if (!deviceOpen() || channel.mixChannel >= static_cast<int>(s.slots.size())) return false;
    return s.slots[channel.mixChannel].generation == channel.generation && Mix_Playing(channel.mixChannel) != 0;
}

}  // namespace

std::mutex& sdlInitLock() {
    static std::mutex* lock = new std::mutex();
    return *lock;
}

void startAudioIfLoaded() {
    if (!state().sounds.empty()) startAudio();
}

void closeAudio() {
    AudioState& s = state();
    if (s.opener.joinable()) s.opener.join();
    settle();
    if (deviceOpen()) {
        Mix_HaltChannel(-1);
        for (Slot& slot : s.slots) dropView(slot);
        s.slots.clear();
        // Chunks of this device are no use to the next one.
        for (Sound* sound : s.sounds) dropChunk(*sound);
        Mix_CloseAudio();
        std::lock_guard<std::mutex> lock(sdlInitLock());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    s.device = Device::Unknown;
    s.settled = false;
}

}  // namespace lime

// ---------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------

using namespace lime;

LIME_EXPORT void* lime_sound_load(const char* path, int) {
    double durationMs = 0;
    if (path == nullptr || !checkWav(path, &durationMs)) return nullptr;
    auto* sound = new (std::nothrow) Sound();
    if (sound == nullptr) return nullptr;
    sound->path = path;
    sound->durationMs = durationMs;
    AudioState& s = state();
    s.sounds.push_back(sound);
    settle();
    if (s.settled && deviceOpen()) needSamples(*sound);
    // The first frame of a window does not wait for the device: it opens after it.
    if (!firstFramePending()) startAudio();
    return sound;
}

LIME_EXPORT void lime_sound_release(void* handle) {
    auto* sound = static_cast<Sound*>(handle);
    if (sound == nullptr) return;
    AudioState& s = state();
    forgetDecode(*sound);
    s.sounds.erase(std::remove(s.sounds.begin(), s.sounds.end(), sound), s.sounds.end());
    for (Channel* channel : std::vector<Channel*>(s.waiting)) {
        if (channel->request.sound != sound) continue;
        forgetWaiting(channel);
        channel->waiting = false;
        channel->done = true;
    }
    // The slots are the opening thread's until the device is open.
    for (size_t c = 0; deviceOpen() && c < s.slots.size(); ++c) {
        Slot& slot = s.slots[c];
        if (slot.sound != sound) continue;
        Mix_HaltChannel(static_cast<int>(c));
        dropView(slot);
        slot.sound = nullptr;
    }
    // Also halts any channel still playing it.
    dropChunk(*sound);
    dropSamples(*sound);
    delete sound;
}

LIME_EXPORT void* lime_sound_play(void* handle, double startMs, int loops, double volume, double pan) {
    auto* sound = static_cast<Sound*>(handle);
    if (sound == nullptr) return nullptr;
    Request r;
    r.sound = sound;
    r.loops = std::max(loops, 0);
    r.startMs = std::isfinite(startMs) ? std::max(startMs, 0.0) : 0.0;
    r.volume = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 1.0;
    r.pan = std::isfinite(pan) ? std::clamp(pan, -1.0, 1.0) : 0.0;
    r.askedAt = lime_time_ms();
    // A start at or beyond the sound's end plays nothing.
    if (r.startMs > 0 && r.startMs >= sound->durationMs) return nullptr;
    auto* channel = new (std::nothrow) Channel();
    if (channel == nullptr) return nullptr;
    AudioState& s = state();
    settle();
    if (!s.settled || (deviceOpen() && !readyToStart(*sound))) {
        channel->waiting = true;
        channel->request = r;
        s.waiting.push_back(channel);
        return channel;
    }
    if (!deviceOpen()) {
        startSilent(*channel, r);
        return channel;
    }
    if (!startOnDevice(*channel, r)) {
        delete channel;
        return nullptr;
    }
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
    if (channel->waiting) forgetWaiting(channel);
    channel->waiting = false;
    channel->done = true;
}

LIME_EXPORT void lime_channel_release(void* handle) {
    auto* channel = static_cast<Channel*>(handle);
    if (channel == nullptr) return;
    if (channel->waiting) forgetWaiting(channel);
    delete channel;
}
