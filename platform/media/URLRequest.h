// URLRequest.h — where a sound is loaded from: a file path.
#pragma once

#include <string>

namespace platform {

class URLRequest {
public:
    explicit URLRequest(std::string url = "") : url_(std::move(url)) {}
    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }

private:
    std::string url_;
};

// Loader options of a sound; nothing in them changes how this platform loads.
class SoundLoaderContext {};

}  // namespace platform
