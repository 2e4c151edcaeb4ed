// Qt's X11 platform opens the display named by "-display NAME" (or "--display NAME") on the
// command line before the one in $DISPLAY. The rest of the program that opens the display, the
// check that one answers and the keeper process that serves the clipboard after the end, reads
// $DISPLAY; so the option is put there, and all of them meet on the same display.
#pragma once

namespace platform::qt {

// Sets $DISPLAY from the command line's display option, read as Qt reads it (the last one
// counts; one without a name is no option). Call it before any thread starts.
void UseDisplayOption(int argc, char** argv);

} // namespace platform::qt
