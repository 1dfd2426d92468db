#include "platform/utils/ByteArray.h"

#include "platform/Error.h"
#include "platform/native/Native.h"

namespace platform {

std::shared_ptr<ByteArray> ByteArray::readFile(const std::string& path) {
    unsigned char* data = nullptr;
    int length = 0;
    if (!native::namesAFile(path) || !LIME(lime_file_read)(path.c_str(), &data, &length)) return nullptr;
    std::vector<unsigned char> bytes(data, data + length);
    if (data != nullptr) LIME(lime_free)(data);
    return std::make_shared<ByteArray>(std::move(bytes));
}

std::string ByteArray::readUTFBytes(int length) {
    if (length < 0 || position_ < 0 || length > bytesAvailable()) {
        throw EOFError("End of file was encountered");
    }
    std::string text(bytes_.begin() + position_, bytes_.begin() + position_ + length);
    position_ += length;
    return text;
}

}  // namespace platform
