// Another client that holds keys, for the desktop tests of global shortcuts: with its grab in
// place, a program asking for the same keys must be told that they are taken; with the
// program's keys released, its grab must succeed and the keys must reach it.
//
// Usage: key-grabber KEYS   (KEYS as xdotool writes them: "ctrl+alt+g", "super+F5", "F9")
// Grabs exactly those modifiers on the root window and prints "grabbed", or prints "taken" and
// ends with status 2 when another client holds them. Then prints "pressed" for each press, until
// a line comes on its standard input (or the input ends): it lets go of the keys, prints
// "released" once the server has done so, and ends.
#include <X11/Xlib.h>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

bool refused = false;

int OnError(Display*, XErrorEvent* error) {
    refused = refused || error->error_code == BadAccess;
    return 0;
}

unsigned ModifierNamed(const std::string& name) {
    if (name == "ctrl")
        return ControlMask;
    if (name == "alt")
        return Mod1Mask;
    if (name == "shift")
        return ShiftMask;
    if (name == "super")
        return Mod4Mask;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: key-grabber KEYS\n");
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "key-grabber: no display\n");
        return 1;
    }
    std::string keys = argv[1];
    unsigned modifiers = 0;
    for (std::size_t plus; (plus = keys.find('+')) != std::string::npos;) {
        const unsigned modifier = ModifierNamed(keys.substr(0, plus));
        if (!modifier) {
            std::fprintf(stderr, "key-grabber: no modifier '%s'\n", keys.substr(0, plus).c_str());
            return 1;
        }
        modifiers |= modifier;
        keys.erase(0, plus + 1);
    }
    const KeySym keysym = XStringToKeysym(keys.c_str());
    const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (!keycode) {
        std::fprintf(stderr, "key-grabber: no key '%s'\n", keys.c_str());
        return 1;
    }
    XSetErrorHandler(OnError);
    const Window root = DefaultRootWindow(display);
    XGrabKey(display, keycode, modifiers, root, False, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    std::puts(refused ? "taken" : "grabbed");
    std::fflush(stdout);
    if (refused)
        return 2;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyPress) {
                std::puts("pressed");
                std::fflush(stdout);
            }
        }
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        poll(fds, 2, -1);
        if (fds[1].revents & (POLLIN | POLLHUP))
            break;
    }
    XUngrabKey(display, keycode, modifiers, root);
    XSync(display, False);
    std::puts("released");
    std::fflush(stdout);
    XCloseDisplay(display);
    return 0;
}
