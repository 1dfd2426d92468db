// Deferred.cpp — the line of objects left to decode, and the one thread
// that works through it while the main thread draws.
#include "backend/media/Deferred.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace lime {

namespace {

struct DeferredState {
    std::mutex lock;
    std::condition_variable done;  // an object finished decoding
    std::deque<Decodable*> line;
    std::thread worker;
    bool working = false;   // the thread is running
    bool allowed = false;
    bool stopping = false;
};

DeferredState& state() {
    static DeferredState* s = new DeferredState();
    return *s;
}

void decodeUnlocked(Decodable& object, std::unique_lock<std::mutex>& lock) {
    object.state = Decodable::State::Decoding;
    lock.unlock();
    object.decode(object);
    lock.lock();
    object.state = Decodable::State::Done;
    state().done.notify_all();
}

void work() {
    DeferredState& s = state();
    std::unique_lock<std::mutex> lock(s.lock);
    while (!s.line.empty() && !s.stopping) {
        Decodable* object = s.line.front();
        s.line.pop_front();
        decodeUnlocked(*object, lock);
    }
    s.working = false;
    lock.unlock();
    // The decoders are SDL's: it keeps per-thread data for threads it did not make.
    SDL_TLSCleanup();
}

// Starts the thread when it is allowed, has work and is not running (the
// lock held). A thread that ran out of work is joined first.
void wake(DeferredState& s) {
    if (!s.allowed || s.stopping || s.working || s.line.empty()) return;
    if (s.worker.joinable()) s.worker.join();
    s.working = true;
    s.worker = std::thread(work);
}

}  // namespace

void deferDecode(Decodable& object, void (*decode)(Decodable&)) {
    DeferredState& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    object.decode = decode;
    object.state = Decodable::State::Waiting;
    s.line.push_back(&object);
    wake(s);
}

void decodeNow(Decodable& object) {
    DeferredState& s = state();
    std::unique_lock<std::mutex> lock(s.lock);
    if (object.state == Decodable::State::Waiting) {
        s.line.erase(std::find(s.line.begin(), s.line.end(), &object));
        decodeUnlocked(object, lock);
        return;
    }
    s.done.wait(lock, [&object] { return object.state == Decodable::State::Done; });
}

bool isDecoded(Decodable& object) {
    std::lock_guard<std::mutex> lock(state().lock);
    return object.state == Decodable::State::Done;
}

void decodeSoon(Decodable& object) {
    DeferredState& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    if (object.state != Decodable::State::Waiting) return;
    s.line.erase(std::find(s.line.begin(), s.line.end(), &object));
    s.line.push_front(&object);
}

void forgetDecode(Decodable& object) {
    DeferredState& s = state();
    std::unique_lock<std::mutex> lock(s.lock);
    if (object.state == Decodable::State::Waiting) {
        s.line.erase(std::find(s.line.begin(), s.line.end(), &object));
        object.state = Decodable::State::Done;
        return;
    }
    s.done.wait(lock, [&object] { return object.state == Decodable::State::Done; });
}

void allowBackgroundDecoding(bool allowed) {
    DeferredState& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    s.allowed = allowed;
    wake(s);
}

bool backgroundDecodingAllowed() {
    std::lock_guard<std::mutex> lock(state().lock);
    return state().allowed;
}

void stopBackgroundDecoding() {
    DeferredState& s = state();
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(s.lock);
        s.stopping = true;
        s.allowed = false;
        worker.swap(s.worker);
    }
    if (worker.joinable()) worker.join();
    std::lock_guard<std::mutex> lock(s.lock);
    s.stopping = false;
    s.working = false;
}

}  // namespace lime
