// Whether VADODUVO_DEBUG asks for the program's diagnostics. Free of Qt, for the keeper.
#pragma once

namespace platform::qt {

bool DebugRequested();

} // namespace platform::qt
