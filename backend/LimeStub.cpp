// Placeholder back end: exports the table with no window until the SDL back
// end lands; the loop runs for two seconds and closes.
#include <chrono>
#include <thread>

#include "platform/native/NativeApi.h"

extern "C" {
int lime_version(void) { return 0; }
void lime_set_package(const char*, const char*, const char*, const char*) {}
// Set by lime_close and read by the loop below, so a lime_close made from inside the handler ends
// the loop once the current wait is over.
static bool closing = false;
// Sends one READY event carrying the requested size, then sends POLL events until lime_close is
// called or two seconds have passed. The handler is always given a null first argument, and the
// other arguments are ignored.
void lime_create_main_frame(LimeEventHandler handler, void*, int width, int height, int,
                            const char*) {
    LimeEvent ready{};
    ready.type = LIME_EVENT_READY;
    ready.width = width;
    ready.height = height;
    handler(nullptr, &ready);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!closing && std::chrono::steady_clock::now() < end) {
        LimeEvent poll{};
        poll.type = LIME_EVENT_POLL;
        const double wait = handler(nullptr, &poll);
        // The handler's return value is the number of milliseconds to wait before the next poll,
        // so a wait of zero or less polls again at once.
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
    }
}
void lime_close(void) { closing = true; }
// The start is fixed on the first call, so the first call returns about 0 and later calls return
// the milliseconds since then.
double lime_time_ms(void) {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
void lime_stage_set_fullscreen(int) {}
int lime_stage_get_fullscreen(void) { return 0; }
void lime_render_begin(uint32_t) {}
void lime_render_graphics(void*, const double*, double) {}
void lime_render_bitmap(void*, const double*, double, int) {}
void lime_render_text(void*, const double*, double) {}
void lime_render_end(void) {}
static int shape;
// Every shape handle is the address of one static int: handles are non-null but all alike, and
// release does nothing with them.
void* lime_gfx_create(void) { return &shape; }
void lime_gfx_set(void*, const LimeGfxData*) {}
void lime_gfx_release(void*) {}
void* lime_bitmap_load(const char*) { return nullptr; }
void lime_bitmap_size(void*, int* w, int* h) { *w = *h = 0; }
void lime_bitmap_release(void*) {}
// Measures every run as zero wide and as tall as the given size.
void lime_text_measure(const LimeTextRun*, int, double size, double* w, double* h) {
    *w = 0;
    *h = size;
}
static int text;
void* lime_text_create(void) { return &text; }
void lime_text_set(void*, const LimeTextRun*, int, double, double, double, double, int, uint32_t) {}
void lime_text_release(void*) {}
// Returns 0 and leaves data and length untouched.
int lime_file_read(const char*, unsigned char**, int*) { return 0; }
void lime_free(void*) {}
void* lime_sound_load(const char*, int) { return nullptr; }
void lime_sound_release(void*) {}
void* lime_sound_play(void*, double, int, double, double) { return nullptr; }
// Any channel counts as finished at once.
int lime_channel_is_complete(void*) { return 1; }
void lime_channel_stop(void*) {}
void lime_channel_release(void*) {}
}
