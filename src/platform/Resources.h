// Named binary resources of the program (icons), registered before the application starts.
#pragma once

#include "platform/Backend.h"

#include <string>

namespace platform {

void RegisterResource(const std::string& name, IconData data);
// nullptr when no resource has that name.
const IconData* FindResource(const std::string& name);

} // namespace platform
