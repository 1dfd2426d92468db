// BitmapData.h — a picture. Its pixels live in the back end; the platform
// keeps the handle and the size.
#pragma once

#include <memory>
#include <string>

namespace platform {

class BitmapData {
public:
    // A picture of the given size without image data.
    BitmapData(int width = 0, int height = 0);
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;
    ~BitmapData();

    // A picture of a PNG or JPEG file, sized from its header by the back
    // end, which decodes the pixels when they are first drawn. Always
    // returns a picture; one whose file cannot be read, is neither or is cut
    // short has no image data and a size of 0 by 0. `format` is accepted for
    // callers and unused.
    static std::shared_ptr<BitmapData> load(const std::string& path, int format = 0);

    int width() const { return width_; }
    int height() const { return height_; }

    // Whether the back end holds pixels for it.
    bool hasImage() const { return handle_ != nullptr; }
    void* nativeHandle() const { return handle_; }
    // Takes over a back-end picture (releasing any earlier one) and its size.
    void setNativeHandle(void* handle);

private:
    int width_;
    int height_;
    void* handle_ = nullptr;
};

}  // namespace platform
