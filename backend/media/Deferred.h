// Deferred.h — pictures' decoding left for later. A load reads only what it
// needs to answer (a picture's size); pixels are decoded at their first use,
// or before that by a thread of their own while a window is open and its
// first frame is out. So the first frame waits only for what it shows.
// (Sounds have a thread of their own: Audio.cpp.)
#pragma once

namespace lime {

// The part of a picture that knows whether it is decoded.
struct Decodable {
    enum class State { Done, Waiting, Decoding };
    State state = State::Done;
    // Decodes the object; called once, on the main thread or the decoding
    // thread, with nothing else touching the object meanwhile.
    void (*decode)(Decodable& self) = nullptr;
};

// Leaves `object` to be decoded later, after those left before it.
void deferDecode(Decodable& object, void (*decode)(Decodable&));
// Decodes it now unless it is: waits while the decoding thread is at it.
void decodeNow(Decodable& object);
// Whether it is decoded, without waiting.
bool isDecoded(Decodable& object);
// Puts it first in line.
void decodeSoon(Decodable& object);
// It is going, or no longer needs decoding: taken out of line (after the
// decoding thread is done with it). Call before freeing it.
void forgetDecode(Decodable& object);

// The window's first frame is out: the decoding thread may start, and
// starts again whenever more is left for it.
void allowBackgroundDecoding(bool allowed);
bool backgroundDecodingAllowed();
// Waits for the decoding thread to finish the object it is at and stop; it
// is not allowed again until the next window's first frame.
void stopBackgroundDecoding();

}  // namespace lime
