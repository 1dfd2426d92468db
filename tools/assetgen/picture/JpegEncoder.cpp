// JpegEncoder.cpp — libturbojpeg with the accurate DCT, so the bytes are
// the same whatever SIMD path the library picks on this machine.
#include "tools/assetgen/picture/JpegEncoder.h"

#include <turbojpeg.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace quolm::assetgen {

// The buffer must hold exactly three bytes per pixel with rows packed and no padding, so a stage
// of 810 by 520 needs 1,263,600 bytes.
std::vector<std::uint8_t> encodeJpeg(const std::vector<std::uint8_t>& rgb, int width, int height, int quality) {
    if (rgb.size() != static_cast<std::size_t>(width) * height * 3)
        throw std::invalid_argument("encodeJpeg: pixel buffer does not match " + std::to_string(width) + "x" +
                                    std::to_string(height));
    // The unique_ptr passes the compressor to tjDestroy on every way out, including the throws
    // below.
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
    if (!handle) throw std::runtime_error("encodeJpeg: cannot start the JPEG encoder");
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // A pitch of 0 tells libturbojpeg that rows are width times three bytes apart, and a null
    // buffer lets it allocate the output itself, which is why tjFree runs on both paths.
    const int status = tjCompress2(handle.get(), rgb.data(), width, 0, height, TJPF_RGB, &buffer, &size, TJSAMP_444,
                                   quality, TJFLAG_ACCURATEDCT);
    if (status != 0) {
        const std::string reason = tjGetErrorStr2(handle.get());
        tjFree(buffer);
        throw std::runtime_error("encodeJpeg: " + reason);
    }
    // The bytes are copied into a vector so the caller holds ordinary C++ memory and
    // libturbojpeg's buffer can be released at once.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    tjFree(buffer);
    return out;
}

}  // namespace quolm::assetgen
