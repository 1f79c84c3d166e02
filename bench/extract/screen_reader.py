#!/usr/bin/python3
# Listens as a screen reader does to the names that change in the running
# programs (the status line, the volume line, the window's name), so that
# the accessibility bridge sends them: the benchmark's "xcb-reader" runs
# measure the installer with a screen reader listening. Writes the number
# of changes heard to the file named by its argument, once a second.
import sys

import pyatspi
from gi.repository import GLib

heard = 0


def on_name_change(event):
    global heard
    heard += 1


def write_count():
    with open(sys.argv[1], "w") as out:
        out.write(f"{heard}\n")
    return True


pyatspi.Registry.registerEventListener(on_name_change, "object:property-change:accessible-name")
GLib.timeout_add(1000, write_count)
pyatspi.Registry.start()
