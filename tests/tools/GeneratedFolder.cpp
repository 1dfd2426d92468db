// GeneratedFolder.cpp — readers for the generated files.
#include "tests/tools/GeneratedFolder.h"

#include <cairo.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>

#include "shell/manifest/ManifestEntries.h"
#include "shell/manifest/ManifestReader.h"

namespace quolm::tooltest {

// The folder comes from the QUOLM_GENERATED_DIR compile definition, not from the working
// directory.
std::filesystem::path generatedFolder() { return QUOLM_GENERATED_DIR; }

// Reads the whole file as raw bytes. An empty file gives an empty vector; a file that cannot be
// opened throws.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// --- manifest ------------------------------------------------------------------

std::vector<ManifestRecord> parseManifest(const std::string& text) {
    // The game's own reader and record walk, so the build's manifest is read
    // by the rules the program reads it by.
    ManifestReader reader(text);
    // The callbacks below fill these records in place. setType writes into records.back(), so it
    // depends on setPath having already run for the same entry.
    std::vector<ManifestRecord> records;
    ManifestEntryTargets targets;
    // No id is skipped, so every entry in the manifest becomes a record.
    targets.skip = [](const std::string&) { return false; };
    targets.setPath = [&](const std::string& id, const std::optional<std::string>& path) {
        // A missing path is stored as an empty string, and the type stays empty until setType
        // fills it.
        records.push_back({id, path.value_or(""), ""});
    };
    targets.setType = [&](const std::string&, const std::optional<std::string>& name) {
        // An entry with no kind throws instead of keeping an empty type.
        if (!name) throw std::runtime_error("a record without a kind");
        records.back().type = *name;
    };
    readManifestEntries(reader, targets);
    return records;
}

// Reads the file named "manifest" in the generated folder. A file that cannot be opened or parsed
// throws.
std::vector<ManifestRecord> readManifest() {
    const std::vector<std::uint8_t> bytes = readBytes(generatedFolder() / "manifest");
    return parseManifest(std::string(bytes.begin(), bytes.end()));
}

// --- WAV -----------------------------------------------------------------------

namespace {

// Assembles a little-endian value of up to four bytes by starting from the highest byte. For
// example, bytes 44 AC 00 00 give 0xAC44 = 44100. Throws when the range runs past the end.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    if (at + bytes > b.size()) throw std::runtime_error("WAV: truncated");
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}

// True only when four bytes exist at that offset and equal the tag. A short file gives false
// instead of throwing.
bool tagAt(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
    return at + 4 <= b.size() && std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

Wav readWav(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> b = readBytes(path);
    if (!tagAt(b, 0, "RIFF") || !tagAt(b, 8, "WAVE")) throw std::runtime_error("WAV: no RIFF/WAVE header");
    // The RIFF size counts everything after its own eight bytes, so it must equal the file size
    // minus 8. Any trailing or missing byte fails here.
    if (le(b, 4, 4) + 8 != b.size()) throw std::runtime_error("WAV: RIFF size does not match the file");
    Wav wav;
    bool haveFormat = false;
    std::size_t at = 12;
    // Walks chunks, each an 8-byte header (tag and size) plus a body, and skips unknown tags. A
    // trailing fragment shorter than 8 bytes ends the loop without an error.
    while (at + 8 <= b.size()) {
        const std::uint32_t size = le(b, at + 4, 4);
        const std::size_t body = at + 8;
        if (body + size > b.size()) throw std::runtime_error("WAV: chunk runs past the end");
        if (tagAt(b, at, "fmt ")) {
            wav.format = static_cast<int>(le(b, body, 2));
            wav.channels = static_cast<int>(le(b, body + 2, 2));
            wav.sampleRate = static_cast<int>(le(b, body + 4, 4));
            const std::uint32_t byteRate = le(b, body + 8, 4);
            const std::uint32_t blockAlign = le(b, body + 12, 2);
            wav.bitsPerSample = static_cast<int>(le(b, body + 14, 2));
            // With 2 channels of 16 bits at 44100 Hz, blockAlign must be 4 and byteRate 176400.
            // Any other pair throws.
            if (blockAlign != static_cast<std::uint32_t>(wav.channels * wav.bitsPerSample / 8) ||
                byteRate != blockAlign * static_cast<std::uint32_t>(wav.sampleRate))
                throw std::runtime_error("WAV: inconsistent format chunk");
            haveFormat = true;
        } else if (tagAt(b, at, "data")) {
            // Only 16-bit data that follows a format chunk is decoded. Other sample widths, or a
            // data chunk that comes first, throw.
            if (!haveFormat || wav.bitsPerSample != 16 || wav.channels < 1)
                throw std::runtime_error("WAV: data before a 16-bit format");
            // A frame is one 16-bit sample per channel. With 2 channels, a 10-byte body fails and
            // a 12-byte body gives 3 frames.
            if (size % (2 * wav.channels) != 0) throw std::runtime_error("WAV: partial sample frame");
            const std::size_t frames = size / (2 * wav.channels);
            wav.samples.assign(wav.channels, std::vector<double>(frames));
            for (std::size_t i = 0; i < frames; ++i)
                for (int c = 0; c < wav.channels; ++c)
                    wav.samples[c][i] = static_cast<std::int16_t>(le(b, body + (i * wav.channels + c) * 2, 2)) / 32768.0;
        }
        // An odd-sized body is followed by one pad byte, so the next header is skipped past it.
        at = body + size + (size & 1);
    }
    // A later data chunk replaces an earlier one's samples. Only a file with no data chunk at all
    // leaves samples empty; a data chunk with zero frames still gives one empty vector per
    // channel.
    if (wav.samples.empty()) throw std::runtime_error("WAV: no data chunk");
    return wav;
}

// Scores lags from sampleRate/2500 to sampleRate/50 by normalised autocorrelation. At 44100 Hz
// that is lags 17 to 882, and a chosen lag of 100 returns 441 Hz.
double estimatePitch(const std::vector<double>& x, std::size_t start, std::size_t length, int sampleRate) {
    const int minLag = sampleRate / 2500;
    const int maxLag = sampleRate / 50;
    // Each lag reads x[i + lag], so the window plus the longest lag must lie inside x.
    if (start + length + maxLag > x.size()) throw std::out_of_range("estimatePitch: window past the end");
    std::vector<double> score(maxLag + 1, 0.0);
    double best = 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double xy = 0.0;
        double xx = 0.0;
        double yy = 0.0;
        for (std::size_t i = start; i < start + length; ++i) {
            xy += x[i] * x[i + lag];
            xx += x[i] * x[i];
            yy += x[i + lag] * x[i + lag];
        }
        // The score is the window's correlation with itself shifted by lag, from -1 to 1. Silence
        // on either side scores 0.
        score[lag] = xx > 0.0 && yy > 0.0 ? xy / std::sqrt(xx * yy) : 0.0;
        best = std::max(best, score[lag]);
    }
    // The first local peak close to the best avoids choosing a multiple of
    // the period (an octave too low).
    for (int lag = minLag + 1; lag < maxLag; ++lag)
        if (score[lag] >= 0.9 * best && score[lag] >= score[lag - 1] && score[lag] >= score[lag + 1])
            return static_cast<double>(sampleRate) / lag;
    // Reached only when no lag strictly between minLag and maxLag is a local peak at 90% of the
    // best score. A peak at either end lag is never chosen.
    return 0.0;
}

// --- pictures ------------------------------------------------------------------

Picture readPicture(const std::filesystem::path& path) {
    Picture picture;
    if (path.extension() == ".png") {
        // cairo decodes the PNG. A failed decode still returns a surface object, which must be
        // destroyed before throwing.
        cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            throw std::runtime_error("cannot decode PNG " + path.string());
        }
        picture.width = cairo_image_surface_get_width(surface);
        picture.height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // cairo image pixels are native-endian 32-bit words with premultiplied alpha. A surface
        // without alpha is treated as fully opaque (255).
        const bool alpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
        const unsigned char* data = cairo_image_surface_get_data(surface);
        picture.rgba.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                // Rows are stride bytes apart, and stride can exceed width times 4, so each row is
                // addressed from its own start.
                const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
                const std::uint32_t a = alpha ? p >> 24 : 255;
                // Undoes premultiplication with rounding and caps the result at 255. For example,
                // a channel of 64 at alpha 128 becomes (64·255+64)/128 = 128, and a fully
                // transparent pixel gets 0 in every colour.
                auto unpremultiply = [a](std::uint32_t c) { return a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a); };
                std::uint8_t* out = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
                out[0] = static_cast<std::uint8_t>(unpremultiply((p >> 16) & 0xFF));
                out[1] = static_cast<std::uint8_t>(unpremultiply((p >> 8) & 0xFF));
                out[2] = static_cast<std::uint8_t>(unpremultiply(p & 0xFF));
                out[3] = static_cast<std::uint8_t>(a);
            }
        }
        cairo_surface_destroy(surface);
        return picture;
    }
    // Any extension other than .png is decoded as JPEG with TurboJPEG. The unique_ptr calls
    // tjDestroy on every path, including the throws.
    const std::vector<std::uint8_t> bytes = readBytes(path);
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
    int subsampling = 0;
    int colourspace = 0;
    // The header is read first to get the size, which is needed to allocate the output before
    // decoding.
    if (tjDecompressHeader3(handle.get(), bytes.data(), bytes.size(), &picture.width, &picture.height, &subsampling,
                            &colourspace) != 0)
        throw std::runtime_error("cannot read JPEG header " + path.string());
    picture.rgba.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
    // A pitch of 0 packs rows at width times 4 bytes, and RGBA output matches the layout of the
    // PNG path.
    if (tjDecompress2(handle.get(), bytes.data(), bytes.size(), picture.rgba.data(), picture.width, 0, picture.height,
                      TJPF_RGBA, TJFLAG_ACCURATEDCT) != 0)
        throw std::runtime_error("cannot decode JPEG " + path.string());
    return picture;
}

}  // namespace quolm::tooltest
