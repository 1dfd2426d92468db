// ByteArray.h — bytes with a read position.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

class ByteArray {
public:
    ByteArray() = default;
    explicit ByteArray(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

    // The whole file as read by the back end, position 0; null when it
    // cannot be read.
    static std::shared_ptr<ByteArray> readFile(const std::string& path);
    // The same for a file that may hold at most `maxLength` bytes: one that
    // holds more raises an Error naming the file and the limit. No more than
    // one byte past the limit is ever read, however large the file is or
    // grows while it is read.
    static std::shared_ptr<ByteArray> readFile(const std::string& path, int maxLength);

    int length() const { return static_cast<int>(bytes_.size()); }
    int position() const { return position_; }
    void setPosition(int position) { position_ = position; }
    int bytesAvailable() const { return length() - position_; }

    // The next `length` bytes as a text, unchanged; the position moves past
    // them. Raises EOFError when fewer are left.
    std::string readUTFBytes(int length);

    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
    int position_ = 0;
};

}  // namespace platform
