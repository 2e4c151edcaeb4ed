// Number formatting of the run-time library.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

std::string IntToStr(std::int64_t value);

} // namespace platform
