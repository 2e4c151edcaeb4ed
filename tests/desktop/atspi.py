"""Reads the program's windows from the accessibility bus (AT-SPI), for test_accessibility.sh.

  atspi.py tree WINDOW      prints each control of the named window on a line:
                            role|name|actions|text|value|states (focused, selected,
                            disabled), and |description where it has one; line breaks as \\n
  atspi.py press WINDOW NAME  runs the press action of the button or list item NAME ("Press",
                            as Qt names it)
  atspi.py windows          prints role|name of each window of the program
  atspi.py listen           prints, as they come, the events a screen reader announces from:
                            event|role|name|text|value of its source ("ready" first)

Run with Debian's /usr/bin/python3, where python3-pyatspi lives.
"""

import sys

import pyatspi

PROGRAM = "Korvel Vado Duvo"


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == PROGRAM:
            return app
    sys.exit(f"{PROGRAM} is not on the accessibility bus")


def window(name):
    app = program()
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and w.name == name:
            return w
    sys.exit(f"no window {name!r}")


def walk(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from walk(child)


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def text(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return ""


def value(node):
    try:
        return str(round(node.queryValue().currentValue))
    except NotImplementedError:
        return ""


def states(node):
    s = node.getState()
    return ",".join(
        name
        for name, state in (("focused", pyatspi.STATE_FOCUSED),
                            ("selected", pyatspi.STATE_SELECTED), ("disabled", None))
        if (state is not None and s.contains(state))
        or (state is None and not s.contains(pyatspi.STATE_ENABLED))
    )


def line(node):
    fields = [node.getRoleName(), node.name, ",".join(actions(node)), text(node), value(node),
              states(node)]
    if node.description:
        fields.append(node.description)
    return "|".join(fields).replace("\n", "\\n")


def main(argv):
    if argv[1] == "windows":
        app = program()
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            if w is not None:
                print(f"{w.getRoleName()}|{w.name}")
    elif argv[1] == "listen":
        def heard(event):
            try:
                print(f"{event.type}|{line(event.source)}", flush=True)
            except Exception:  # the source may be gone already
                pass
        for kind in ("object:text-changed:insert", "object:property-change:accessible-value",
                     "object:property-change:accessible-name", "object:state-changed:focused",
                     "object:state-changed:selected"):
            pyatspi.Registry.registerEventListener(heard, kind)
        print("ready", flush=True)
        pyatspi.Registry.start()
    elif argv[1] == "tree":
        for node in walk(window(argv[2])):
            print(line(node))
    elif argv[1] == "press":
        for node in walk(window(argv[2])):
            if node.name == argv[3] and "Press" in actions(node):
                node.queryAction().doAction(actions(node).index("Press"))
                return
        sys.exit(f"no button {argv[3]!r} with a press action")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
