/*
 * Reads files into byte arrays through the back end, and reads text back out at the read position.
 * Both readFile overloads share one helper that asks for at most a given number of bytes and
 * copies them only on success. The limited overload turns a too-long status into an Error and any
 * other failure into null.
 */
#include "platform/utils/ByteArray.h"

#include <limits>

#include "platform/Error.h"
#include "platform/native/Native.h"

namespace platform {

namespace {

// The back end's read of at most `maxLength` bytes: a LimeFileRead, with
// LIME_FILE_READ the bytes in `bytes`.
int readAtMost(const std::string& path, int maxLength, std::vector<unsigned char>& bytes) {
    if (!native::namesAFile(path)) return LIME_FILE_UNREADABLE;
    unsigned char* data = nullptr;
    int length = 0;
    const int status = LIME(lime_file_read)(path.c_str(), maxLength, &data, &length);
    if (status == LIME_FILE_READ) bytes.assign(data, data + length);
    // The back end's buffer is freed on every status, after the copy.
    if (data != nullptr) LIME(lime_free)(data);
    return status;
}

}  // namespace

std::shared_ptr<ByteArray> ByteArray::readFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    // Beyond what a byte array can hold, a file cannot be read.
    if (readAtMost(path, std::numeric_limits<int>::max(), bytes) != LIME_FILE_READ) return nullptr;
    return std::make_shared<ByteArray>(std::move(bytes));
}

std::shared_ptr<ByteArray> ByteArray::readFile(const std::string& path, int maxLength) {
    std::vector<unsigned char> bytes;
    const int status = readAtMost(path, maxLength, bytes);
    if (status == LIME_FILE_TOO_LONG) {
        throw Error("The file \"" + path + "\" holds more than " + std::to_string(maxLength) + " bytes");
    }
    if (status != LIME_FILE_READ) return nullptr;
    return std::make_shared<ByteArray>(std::move(bytes));
}

std::string ByteArray::readUTFBytes(int length) {
    // A position past the end makes bytesAvailable negative, so any length fails. E.g. length 10,
    // position 8 and a request of 3 leave 2 available and throw.
    if (length < 0 || position_ < 0 || length > bytesAvailable()) {
        throw EOFError("End of file was encountered");
    }
    std::string text(bytes_.begin() + position_, bytes_.begin() + position_ + length);
    position_ += length;
    return text;
}

}  // namespace platform
