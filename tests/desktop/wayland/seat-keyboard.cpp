// A keyboard on a seat that has none (headless sway): a virtual keyboard that stays until the
// process ends, as a real seat's keyboard stays, so that Wayland programs hold a keyboard of the
// seat before a paste sends its keys. Prints "ready" once the compositor has it.
#include "platform/clipboard/wayland/VirtualKeyboard.h"

#include <cstdio>
#include <unistd.h>

int main() {
    const auto keyboard = platform::wayland::VirtualKeyboard::Connect();
    if (!keyboard) {
        std::fputs("seat-keyboard: the compositor offers no virtual keyboard\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    pause();
}
