#include "platform/SysUtils.h"

namespace platform {

std::string IntToStr(std::int64_t value) {
    return std::to_string(value);
}

} // namespace platform
