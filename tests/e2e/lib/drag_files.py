"""Drags local files onto a window as a user does from a file manager.

    drag_files.py WINDOW_TITLE FILE...

Shows a small GTK window whose drag offers the files as a list of URIs, then moves the pointer
with the X test extension: press on that window, move in steps to the middle of the window whose
title holds WINDOW_TITLE (found with wmctrl), let go there. Stays a few seconds so the drop can
fetch the data, then exits.
"""
import ctypes
import subprocess
import sys
import time

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def pump(seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while Gtk.events_pending():
            Gtk.main_iteration_do(False)
        time.sleep(0.005)


def window_middle(title):
    listing = subprocess.run(["wmctrl", "-lG"], capture_output=True, text=True, check=True)
    for line in listing.stdout.splitlines():
        parts = line.split(None, 7)
        if len(parts) == 8 and title in parts[7]:
            x, y, width, height = map(int, parts[2:6])
            return x + width // 2, y + height // 2
    raise SystemExit(f"drag_files: no window titled {title!r}")


class Pointer:
    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p] + [ctypes.c_int] * 3 + [
            ctypes.c_ulong
        ]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XFlush(self.display)
        pump(0.04)

    def button(self, down):
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1 if down else 0, 0)
        self.x11.XFlush(self.display)
        pump(0.04)


def main():
    title, paths = sys.argv[1], sys.argv[2:]
    uris = [GLib.filename_to_uri(path, None) for path in paths]

    window = Gtk.Window(title="drag source")
    window.set_default_size(120, 120)
    window.move(0, 0)
    window.set_keep_above(True)
    box = Gtk.EventBox()
    window.add(box)
    box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    box.drag_source_add_uri_targets()
    box.connect("drag-data-get", lambda _w, _c, data, _i, _t: data.set_uris(uris))
    window.show_all()
    pump(1.0)

    origin = box.get_window().get_origin()
    source = (origin.x + 60, origin.y + 60)
    target = window_middle(title)
    pointer = Pointer()
    pointer.move(*source)
    pointer.button(True)
    steps = 25
    for step in range(1, steps + 1):
        pointer.move(source[0] + (target[0] - source[0]) * step // steps,
                     source[1] + (target[1] - source[1]) * step // steps)
    pump(0.5)  # the webview fetches the data and asks the page
    pointer.button(False)
    pump(3.0)


main()
