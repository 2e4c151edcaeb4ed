// Descriptors 0, 1 and 2 are where libraries write diagnostics and where a child finds its
// streams. Started with one of them closed, the next file or connection the process opens
// lands there instead: Qt's warnings would then go into the X connection, and the keeper,
// which puts /dev/null on its standard streams, would cut its own X connection.
#pragma once

namespace platform {

// Puts /dev/null on each of descriptors 0 to 2 that is closed. Call it first in main(), before
// anything opens a file or a connection. Returns false when /dev/null cannot be opened.
bool OpenStandardStreams();

} // namespace platform
