/*
 * Builds LoaderInfo objects; create ignores its argument and returns a fresh instance.
 */
#include "platform/display/LoaderInfo.h"

namespace platform {

std::shared_ptr<LoaderInfo> LoaderInfo::create(std::nullptr_t) {
    return std::make_shared<LoaderInfo>();
}

}  // namespace platform
