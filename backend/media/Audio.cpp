// Audio.cpp — sounds on SDL2_mixer. Every sound, effect or tune, is a
// Mix_Chunk played on a channel of its own, so a jingle plays over the menu
// music and jumps over the level music; channels are added when all are busy.
// The music flag changes nothing: every sound is held whole.
//
// Start-up waits for none of it: a load opens the file and reads its WAV
// header alone (WavHeader.h), which gives SDL's loader's verdict and the
// exact length of the sound, and refuses a sound that would take more than
// a set size in the device's format, or that SDL could not convert into it
// (DeviceFormat.h). The sound keeps the
// open file, so it plays what was loaded even if the path is given another
// file later. The device opens on a thread of its own after the window's
// first frame, SDL2_mixer being loaded there too; that thread then stays to
// decode and convert the sounds into the device's format, one after the
// other, those that a play waits for first. The main thread never decodes,
// converts nor waits for a conversion: a play starts once its sound is
// ready, and a sound released while it converts is left to that thread to
// free. Without a sound device the game runs in silence: sounds still load
// (so a good file never reports "Could not load") and their channels end
// when the sound would have.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "backend/Backend.h"
#include "backend/LimeTesting.h"
#include "backend/media/DeviceFormat.h"
#include "backend/media/Media.h"
#include "backend/media/MixerLibrary.h"
#include "backend/media/QuietAlsa.h"
#include "backend/media/RegularFile.h"
#include "backend/media/WavDecoding.h"
#include "backend/media/WavHeader.h"
#include "backend/system/System.h"
#include "platform/native/NativeApi.h"

extern "C" double lime_time_ms(void);

namespace lime {

// ---------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------

namespace {

// A sound on its way into the device's format.
enum class ConversionState { None, Queued, Running, Ready, Failed };

struct Sound {
    Sound() = default;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    ~Sound() {
        if (file >= 0) close(file);
    }

    int file = -1;  // open since the load: what was loaded is what plays
    std::string path;
    WavHeader wav;
    double durationMs = 0;
    // Under the audio state's lock, as the sound thread writes them.
    ConversionState conversion = ConversionState::None;
    bool released = false;       // let go while converting: the sound thread frees it
    Uint8* samples = nullptr;    // in the device's format, once Ready
    Uint32 length = 0;
    std::string failure;         // why it could not be converted, once Failed
    // Main thread.
    Mix_Chunk* chunk = nullptr;  // over `samples`, made at the first play
    bool reported = false;       // its failure was named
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
    bool waiting = false;  // `request` starts once the device and its sound are ready
    Request request;
};

enum class Device { Unknown, Opening, Open, None };

struct AudioState {
    std::atomic<Device> device{Device::Unknown};
    std::thread thread;  // opens the device, then converts the sounds
    std::vector<Slot> slots;
    std::vector<Sound*> sounds;     // every loaded sound
    std::vector<Channel*> waiting;  // plays asked for before they could start
    std::mutex lock;                // the line below, and the sounds' conversions
    std::condition_variable wake;
    std::deque<Sound*> line;        // sounds to convert, the next first
    std::atomic<bool> cancel{false};  // the conversion running is not wanted any more
    bool stopping = false;            // the sound thread is to end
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

// On the sound thread: nothing else touches the mixer until it is done.
bool openAudio() {
    AudioState& s = state();
    if (!loadMixer()) return false;
    std::lock_guard<std::mutex> lock(sdlInitLock());
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Exactly the format asked for, whatever the hardware's: the sounds are
    // converted into it before the device is known.
    if (Mix_OpenAudioDevice(kDeviceRate, kDeviceFormat, kDeviceChannels, 1024, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s.slots.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), Slot());
    return true;
}

// On the sound thread: converts the sounds in line until it is to stop.
void convertInLine() {
    AudioState& s = state();
    std::unique_lock<std::mutex> lock(s.lock);
    for (;;) {
        s.wake.wait(lock, [&s] { return s.stopping || !s.line.empty(); });
        if (s.stopping) return;
        Sound* sound = s.line.front();
        s.line.pop_front();
        sound->conversion = ConversionState::Running;
        s.cancel = false;
        lock.unlock();
        Uint8* samples = nullptr;
        Uint32 length = 0;
        bool converted = false;
        std::string failure;
        try {
            converted = convertForDevice(sound->file, sound->wav, s.cancel, &samples, &length);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        lock.lock();
        if (sound->released) {
            SDL_free(samples);
            delete sound;
        } else if (converted) {
            sound->samples = samples;
            sound->length = length;
            sound->conversion = ConversionState::Ready;
        } else {
            // One stopped on the way is converted again for the next device.
            sound->conversion = s.stopping ? ConversionState::None : ConversionState::Failed;
            sound->failure = failure;
        }
    }
}

// Puts a sound in line to be converted: at the front for a play waiting for it.
void convertSoon(Sound& sound, bool first) {
    AudioState& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    if (sound.conversion == ConversionState::Queued && first) {
        s.line.erase(std::find(s.line.begin(), s.line.end(), &sound));
    } else if (sound.conversion != ConversionState::None) {
        return;
    }
    sound.conversion = ConversionState::Queued;
    if (first) {
        s.line.push_front(&sound);
    } else {
        s.line.push_back(&sound);
    }
    s.wake.notify_one();
}

void startAudio() {
    AudioState& s = state();
    Device expected = Device::Unknown;
    if (!s.device.compare_exchange_strong(expected, Device::Opening)) return;
    // Those that plays wait for first (some may be in line already), then
    // the others in the order they loaded.
    for (Channel* channel : s.waiting) convertSoon(*channel->request.sound, false);
    for (Sound* sound : s.sounds) convertSoon(*sound, false);
    s.thread = std::thread([] {
        AudioState& s = state();
        const bool open = openAudio();
        s.device = open ? Device::Open : Device::None;
        if (open) convertInLine();
        // SDL keeps per-thread data (its error text) for threads it did not make.
        SDL_TLSCleanup();
    });
}

bool deviceOpen() { return state().device == Device::Open; }

// Names a sound that failed to convert, once, as a play finds it: it
// loaded from its header, so nothing else says why it is not heard.
ConversionState conversionOf(Sound& sound) {
    std::lock_guard<std::mutex> lock(state().lock);
    if (sound.conversion == ConversionState::Failed && !sound.failure.empty() && !sound.reported) {
        sound.reported = true;
        const std::string line = "lime: " + sound.path + ": " + sound.failure + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    return sound.conversion;
}

// With no sound thread at work on it.
void dropSamples(Sound& sound) {
    // Also halts any channel still playing it.
    if (sound.chunk != nullptr) Mix_FreeChunk(sound.chunk);
    SDL_free(sound.samples);
    sound.chunk = nullptr;
    sound.samples = nullptr;
    sound.length = 0;
}

// The sound's chunk, over the samples its conversion made.
Mix_Chunk* chunkOf(Sound& sound) {
    if (sound.chunk == nullptr) sound.chunk = Mix_QuickLoad_RAW(sound.samples, sound.length);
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
        const double frame = std::floor(r.startMs / 1000.0 * kDeviceRate);
        const double offset = frame * kDeviceFrameBytes;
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

// On the main thread: starts the plays that were waiting for the device
// and their sounds, in the order they were asked for, once they can.
void settle() {
    AudioState& s = state();
    const Device device = s.device;
    if (s.waiting.empty() || (device != Device::Open && device != Device::None)) return;
    std::vector<Channel*> still;
    for (Channel* channel : s.waiting) {
        if (device == Device::None) {
            channel->waiting = false;
            startSilent(*channel, channel->request);
            continue;
        }
        const ConversionState conversion = conversionOf(*channel->request.sound);
        if (conversion != ConversionState::Ready && conversion != ConversionState::Failed) {
            still.push_back(channel);
            continue;
        }
        channel->waiting = false;
        channel->done = conversion == ConversionState::Failed || !startOnDevice(*channel, channel->request);
    }
    s.waiting = std::move(still);
}

// Each sound keeps its file open. Together they keep at most half the
// descriptors the process may have, so pictures, fonts and the display
// always find one: past that, a sound does not load.
size_t mostSounds() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 512;
    return limit.rlim_cur == RLIM_INFINITY ? 65536 : static_cast<size_t>(limit.rlim_cur / 2);
}

// The file opened and its header read; throws std::runtime_error saying
// why it does not load.
Sound* loadSound(const char* path) {
    if (state().sounds.size() >= mostSounds()) throw std::runtime_error("too many sounds");
    auto sound = std::make_unique<Sound>();
    std::string why;
    sound->file = openRegularFile(path, &why);
    if (sound->file < 0) throw std::runtime_error(why);
    sound->path = path;
    sound->wav = readWavHeader(sound->file);
    if (!convertible(sound->wav)) throw std::runtime_error("cannot be converted for the device");
    if (deviceBytes(sound->wav) > kMaxDeviceBytes) throw std::runtime_error("too long for the device");
    sound->durationMs = sound->wav.durationMs();
    return sound.release();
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

void startAudioIfLoaded() {
    if (!state().sounds.empty()) startAudio();
}

void closeAudio() {
    AudioState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.lock);
        s.stopping = true;
        s.cancel = true;
        s.wake.notify_all();
    }
    if (s.thread.joinable()) s.thread.join();
    if (deviceOpen()) {
        Mix_HaltChannel(-1);
        for (Slot& slot : s.slots) dropView(slot);
        s.slots.clear();
        // The next device converts them anew.
        for (Sound* sound : s.sounds) dropSamples(*sound);
        Mix_CloseAudio();
        std::lock_guard<std::mutex> lock(sdlInitLock());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    for (Sound* sound : s.sounds) sound->conversion = ConversionState::None;
    s.line.clear();
    s.stopping = false;
    s.cancel = false;
    s.device = Device::Unknown;
}

}  // namespace lime

// ---------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------

using namespace lime;

LIME_EXPORT void* lime_sound_load(const char* path, int) {
    if (path == nullptr) return nullptr;
    Sound* sound = nullptr;
    try {
        sound = loadSound(path);
    } catch (const std::exception&) {
        // The platform says which file did not load.
        return nullptr;
    }
    AudioState& s = state();
    s.sounds.push_back(sound);
    const Device device = s.device;
    if (device == Device::Opening || device == Device::Open) convertSoon(*sound, false);
    // The first frame of a window does not wait for the device: it opens after it.
    if (!firstFramePending()) startAudio();
    return sound;
}

LIME_EXPORT void lime_sound_release(void* handle) {
    auto* sound = static_cast<Sound*>(handle);
    if (sound == nullptr) return;
    AudioState& s = state();
    s.sounds.erase(std::remove(s.sounds.begin(), s.sounds.end(), sound), s.sounds.end());
    for (Channel* channel : std::vector<Channel*>(s.waiting)) {
        if (channel->request.sound != sound) continue;
        forgetWaiting(channel);
        channel->waiting = false;
        channel->done = true;
    }
    // The slots are the sound thread's until the device is open.
    for (size_t c = 0; deviceOpen() && c < s.slots.size(); ++c) {
        Slot& slot = s.slots[c];
        if (slot.sound != sound) continue;
        Mix_HaltChannel(static_cast<int>(c));
        dropView(slot);
        slot.sound = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(s.lock);
        if (sound->conversion == ConversionState::Running) {
            sound->released = true;
            s.cancel = true;
            return;
        }
        if (sound->conversion == ConversionState::Queued) s.line.erase(std::find(s.line.begin(), s.line.end(), sound));
    }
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
    const Device device = s.device;
    if (device == Device::None) {
        startSilent(*channel, r);
        return channel;
    }
    const ConversionState conversion = device == Device::Open ? conversionOf(*sound) : ConversionState::None;
    if (conversion == ConversionState::Failed || (conversion == ConversionState::Ready && !startOnDevice(*channel, r))) {
        delete channel;
        return nullptr;
    }
    if (conversion == ConversionState::Ready) return channel;
    // The device or the sound is not ready yet: the sound goes first in line.
    convertSoon(*sound, true);
    channel->waiting = true;
    channel->request = r;
    s.waiting.push_back(channel);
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

LIME_EXPORT const uint8_t* lime_test_sound_samples(void* handle, int converted, uint32_t* length) {
    static std::vector<Uint8> held;
    held.clear();
    held.reserve(1);
    *length = 0;
    auto* sound = static_cast<Sound*>(handle);
    if (sound == nullptr) return nullptr;
    if (converted != 0) {
        const std::atomic<bool> never{false};
        Uint8* samples = nullptr;
        Uint32 size = 0;
        try {
            if (!convertForDevice(sound->file, sound->wav, never, &samples, &size)) return nullptr;
        } catch (const std::exception&) {
            return nullptr;
        }
        held.assign(samples, samples + size);
        SDL_free(samples);
    } else {
        try {
            decodeWav(sound->file, sound->wav, [](const Uint8* bytes, size_t size) {
                held.insert(held.end(), bytes, bytes + size);
                return true;
            });
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    *length = static_cast<uint32_t>(held.size());
    return held.data();
}
