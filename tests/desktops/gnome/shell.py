"""Real input into a headless GNOME Shell, and pictures of its screen, for the tests beside it.

Input goes through Mutter's remote-desktop service, which feeds a virtual pointer and keyboard
to the compositor's seat as a device would: the shell's own chrome (the top bar, its menus)
gets it as it gets a person's. Pictures come from the shell's screenshot service, which answers
only the screenshot tool: this helper takes its bus name for the call.

One remote-desktop session serves the whole test (while one is open the top bar shows an
indicator of it, which moves the icons beside it): `shell.py serve IN OUT` reads commands, one
a line, from the pipe IN and answers each with a line on the pipe OUT, "ok" or "error: ...":

  click X Y [BUTTON [COUNT]]  clicks at a screen point (1 left, 3 right)
  keys KEYSYM...              presses and releases each key (Down, Up, Return, Escape, a letter)
  screenshot FILE             writes a PNG of the whole screen
"""

import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}  # evdev BTN_LEFT, BTN_MIDDLE, BTN_RIGHT
SCREEN = (1024, 768)  # the virtual monitor of the tests
KEYSYMS = {"Down": 0xFF54, "Up": 0xFF52, "Return": 0xFF0D, "Escape": 0xFF1B}


def call(bus, name, path, interface, method, args=None, reply="()"):
    return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply),
                         Gio.DBusCallFlags.NONE, 10000, None)


class Seat:
    def __init__(self, bus):
        self.bus = bus
        self.path = call(bus, "org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                         "org.gnome.Mutter.RemoteDesktop", "CreateSession", None,
                         "(o)").unpack()[0]
        self.session("Start")

    def session(self, method, args=None):
        call(self.bus, "org.gnome.Mutter.RemoteDesktop", self.path,
             "org.gnome.Mutter.RemoteDesktop.Session", method, args)

    def move_to(self, x, y):
        # Relative moves need no screen stream: the pointer goes to the bottom right corner of
        # the screen, where it stops, and from there to the point. (Not the top left corner:
        # the shell's hot corner is there, with barriers that hold the pointer.)
        self.session("NotifyPointerMotionRelative", GLib.Variant("(dd)", (10000.0, 10000.0)))
        self.session("NotifyPointerMotionRelative",
                     GLib.Variant("(dd)", (float(x - SCREEN[0] + 1), float(y - SCREEN[1] + 1))))

    def button(self, button, pressed):
        self.session("NotifyPointerButton", GLib.Variant("(ib)", (BUTTONS[button], pressed)))

    def key(self, keysym, pressed):
        self.session("NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, pressed)))

    def stop(self):
        self.session("Stop")


def own_screenshot_name(bus):
    owned = []
    loop = GLib.MainLoop()
    Gio.bus_own_name_on_connection(bus, "org.gnome.Screenshot", Gio.BusNameOwnerFlags.NONE,
                                   lambda *_: (owned.append(True), loop.quit()),
                                   lambda *_: loop.quit())
    GLib.timeout_add(5000, loop.quit)
    loop.run()
    if not owned:
        sys.exit("the screenshot tool's bus name is taken")


def screenshot(bus, path, cursor=False):
    ok, _ = call(bus, "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                 "org.gnome.Shell.Screenshot", "Screenshot",
                 GLib.Variant("(bbs)", (cursor, False, path)), "(bs)").unpack()
    if not ok:
        raise RuntimeError("the shell took no screenshot")


def run(bus, seat, words):
    if words[0] == "screenshot":
        screenshot(bus, words[1], len(words) > 2 and words[2] == "cursor")
    elif words[0] == "move":
        seat.move_to(int(words[1]), int(words[2]))
    elif words[0] == "click":
        x, y = int(words[1]), int(words[2])
        button = int(words[3]) if len(words) > 3 else 1
        count = int(words[4]) if len(words) > 4 else 1
        seat.move_to(x, y)
        for i in range(count):
            if i:
                time.sleep(0.08)  # the pace of a double-click
            seat.button(button, True)
            seat.button(button, False)
    elif words[0] == "keys":
        for name in words[1:]:
            keysym = KEYSYMS[name] if name in KEYSYMS else ord(name)
            seat.key(keysym, True)
            seat.key(keysym, False)
    else:
        raise ValueError("unknown command " + words[0])


def main(argv):
    if len(argv) != 3 or argv[0] != "serve":
        sys.exit(__doc__)
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    own_screenshot_name(bus)
    seat = Seat(bus)
    try:
        # In the order in which the test opens its ends, or both sides wait for ever.
        with open(argv[1]) as commands, open(argv[2], "w", buffering=1) as answers:
            for line in commands:
                try:
                    run(bus, seat, line.split())
                    answers.write("ok\n")
                except Exception as e:  # the test reads it and fails with it
                    answers.write("error: %s\n" % e)
    finally:
        seat.stop()


if __name__ == "__main__":
    main(sys.argv[1:])
