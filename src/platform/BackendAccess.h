// The one backend that the layer runs on, for the parts of the layer that need the window
// system but not the application object: menus, controls that measure their text, the calls
// that stand in for the window system's own.
#pragma once

#include "platform/Backend.h"

namespace platform {

// The backend that InitPlatform was given; only between InitPlatform and DonePlatform.
Backend& CurrentBackend();
// Set by InitPlatform, cleared by DonePlatform once the application object has gone.
void SetCurrentBackend(Backend* backend);

} // namespace platform
