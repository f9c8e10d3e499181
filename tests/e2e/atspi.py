#!/usr/bin/env python3
"""What a screen reader sees of horalo, through AT-SPI (Debian's pyatspi).

Usage:
  atspi.py enable                 turn the desktop's accessibility on, as a
                                  screen reader does, before horalo starts
  atspi.py unnamed TITLE          list the focusable objects of the window
                                  whose name starts with TITLE that have no
                                  name; exit 1 when there are any
  atspi.py describe NAME          print the description of the window NAME
  atspi.py press TITLE NAME       press the button NAME in the window TITLE
Exit code 2: the window was not found (yet).
"""
import sys

from gi.repository import Gio, GLib


def enable():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                         GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 5000, None)


def horalo_windows():
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None or "horalo" not in (app.name or ""):
            continue
        for window in app:
            if window is not None:
                yield window


def find_window(title, exact=False):
    for window in horalo_windows():
        name = window.name or ""
        if name == title or (not exact and name.startswith(title)):
            return window
    return None


def walk(accessible, depth=0):
    yield accessible, depth
    # The entries of a list box's list are its model's texts, not controls
    # (the time zones alone are some six hundred): the list itself is
    # checked, its entries are not walked.
    if accessible.getRoleName() == "list" and accessible.parent is not None \
            and accessible.parent.getRoleName() == "combo box":
        return
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def unnamed(title):
    import pyatspi
    window = find_window(title)
    if window is None:
        return 2
    missing = []
    focusable = 0
    for accessible, _ in walk(window):
        if not accessible.getState().contains(pyatspi.STATE_FOCUSABLE):
            continue
        focusable += 1
        if not (accessible.name or "").strip():
            parent = accessible.parent
            missing.append("%s in %s \"%s\"" % (accessible.getRoleName(),
                                               parent.getRoleName() if parent else "-",
                                               parent.name if parent else ""))
    print("%d focusable objects in \"%s\"" % (focusable, window.name))
    for line in missing:
        print("no name: " + line)
    if focusable == 0:
        print("nothing focusable: the tree is not there")
        return 1
    return 1 if missing else 0


def describe(name):
    window = find_window(name, exact=True)
    if window is None:
        return 2
    print(window.description or "")
    return 0


def press(title, name):
    window = find_window(title)
    if window is None:
        return 2
    for accessible, _ in walk(window):
        if accessible.name == name and accessible.getRoleName() == "push button":
            accessible.queryAction().doAction(0)
            return 0
    print("no button named \"%s\" in \"%s\"" % (name, window.name))
    return 1


def main(argv):
    if len(argv) >= 2 and argv[1] == "enable":
        enable()
        return 0
    if len(argv) == 3 and argv[1] == "unnamed":
        return unnamed(argv[2])
    if len(argv) == 3 and argv[1] == "describe":
        return describe(argv[2])
    if len(argv) == 4 and argv[1] == "press":
        return press(argv[2], argv[3])
    print(__doc__, file=sys.stderr)
    return 64


if __name__ == "__main__":
    sys.exit(main(sys.argv))
