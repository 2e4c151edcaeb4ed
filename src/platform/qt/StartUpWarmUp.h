// Slow start-up work that is begun early on threads of its own, so that the main thread finds
// it done when the first window needs it.
//
// Fonts: reading the font configuration and the font caches takes longer than anything else
// before the first window maps; it runs while Qt loads its plugins and opens the display.
// Session bus: the first look for a notification area connects to the D-Bus session bus (and
// without one, tries to launch it); that runs while the forms are built, after a login of its
// own that is given a time.
#pragma once

#include <thread>

namespace platform::qt {

class StartUpWarmUp {
public:
    StartUpWarmUp() = default;
    ~StartUpWarmUp();
    StartUpWarmUp(const StartUpWarmUp&) = delete;
    StartUpWarmUp& operator=(const StartUpWarmUp&) = delete;

    // Before the application object exists.
    void StartFonts();
    // Returns once the font configuration is read; before the first text is measured.
    void FinishFonts();
    // Once the application object exists (the bus connection belongs to it).
    void StartSessionBus();
    // Before the application object ends: waits for a connection attempt that is over, and
    // leaves behind one that is not.
    void FinishSessionBus();

private:
    std::thread FFonts;
    std::thread FSessionBus;
};

// How long the session bus is given to let the program in, as long as a command gives it.
inline constexpr int SessionBusLoginMs = 3000;

// Whether the program may use the session bus: waits, up to SessionBusLoginMs from the warm-up's
// start, for its connection attempt to end. A bus that has not let it in by then is, for the
// toolkit, no bus: each use fails at once. False when the toolkit's own connection has not
// come up in time (it could not start its bus thread, under a limit on processes) or when no
// thread could be started for the attempt: every use of the bus would wait for good then.
bool SessionBusSettled();
// The toolkit's connection has not come up (see above): the program must end without waiting
// for anything that its bus thread holds.
bool SessionBusStuck();

} // namespace platform::qt
