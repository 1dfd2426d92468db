/*
 * Holds a back-end picture handle together with its size. load always builds a 0-by-0 picture and
 * attaches a handle only when the back end can load the file. The destructor releases whatever
 * handle is held at that point.
 */
#include "platform/media/BitmapData.h"

#include "platform/native/Native.h"

namespace platform {

BitmapData::BitmapData(int width, int height) : width_(width), height_(height) {}

BitmapData::~BitmapData() { native::releaseBitmap(handle_); }

std::shared_ptr<BitmapData> BitmapData::load(const std::string& path, int) {
    auto picture = std::make_shared<BitmapData>(0, 0);
    if (native::namesAFile(path)) picture->setNativeHandle(LIME(lime_bitmap_load)(path.c_str()));
    return picture;
}

void BitmapData::setNativeHandle(void* handle) {
    // The old handle is released only when it differs, so setting the same handle again does not
    // free it.
    if (handle_ != nullptr && handle_ != handle) native::releaseBitmap(handle_);
    handle_ = handle;
    // The size is zeroed before asking the back end, so a null handle leaves the picture 0 by 0.
    width_ = 0;
    height_ = 0;
    if (handle_ != nullptr) LIME(lime_bitmap_size)(handle_, &width_, &height_);
}

}  // namespace platform
