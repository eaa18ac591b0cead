#!/usr/bin/env python3
"""One round of the window benchmark: starts the glimmer program on the X display in
$DISPLAY and measures it from the outside, as a person at the desktop would meet it.

  window_probe.py GLIMMER DATA_DIR [extra glimmer arguments...]

Prints one JSON object: the time from starting the process to the window being mapped
and to its first non-blank picture (the X server's own copy of the window, read back every
couple of milliseconds), the CPU time (user + system, every thread) the process used over
10 s idle on the menu, on the help page and on the level list over the menu, idle on the
board with its hint pulsing, with 20 clicks on the board, and idle on the pause window,
and its peak resident memory. For each of those states it also counts what reached the
screen, as the X server's damage reports tell it: the updates of the window (each
rectangle put into it) and their pixels, over the same 10 s.

With WINDOW_PROBE_SHOTS=DIR it also saves the window's picture at the start of each state
as DIR/<state>.png, to check that the clicks reached what they meant to.

The data directory should hold a player who has already had today's sign-in reward, so
the menu comes up without a dialog over it (window_bench.sh prepares one).
"""
import ctypes
import ctypes.util
import json
import os
import random
import struct
import subprocess
import sys
import time
import zlib

WIDTH, HEIGHT = 518, 921
MEASURE_S = 10.0


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XDamageNotifyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong),
                ("level", ctypes.c_int), ("more", ctypes.c_int), ("timestamp", ctypes.c_ulong),
                ("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("gx", ctypes.c_short), ("gy", ctypes.c_short),
                ("gwidth", ctypes.c_ushort), ("gheight", ctypes.c_ushort)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("damage", XDamageNotifyEvent), ("pad", ctypes.c_long * 24)]


ZPIXMAP, IS_VIEWABLE = 2, 2
X_DAMAGE_REPORT_RAW_RECTANGLES, X_DAMAGE_NOTIFY = 0, 0
x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xdamage = ctypes.CDLL(ctypes.util.find_library("Xdamage"))
xdamage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_int)]
xdamage.XDamageCreate.restype = ctypes.c_ulong
xdamage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)


def find_window(dpy, window, name=b"Glimmer"):
    title = ctypes.c_char_p()
    if x11.XFetchName(dpy, window, ctypes.byref(title)) and title.value == name:
        return window
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x11.XQueryTree(dpy, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                          ctypes.byref(count)):
        return 0
    found = 0
    for i in range(count.value):
        found = find_window(dpy, children[i], name)
        if found:
            break
    if children:
        x11.XFree(children)
    return found


def non_blank(image):
    """True when more than 2 % of a sample of pixels is not black."""
    img = image.contents
    step, seen, lit = 4 * 7, 0, 0
    row_bytes = img.bytes_per_line
    buf = ctypes.string_at(img.data, row_bytes * img.height)
    for y in range(0, img.height, 7):
        row = buf[y * row_bytes:(y + 1) * row_bytes]
        for x in range(0, img.width * 4, step):
            seen += 1
            if row[x] or row[x + 1] or row[x + 2]:
                lit += 1
    return seen and lit * 50 > seen


def save_png(dpy, window, path):
    image = x11.XGetImage(dpy, window, 0, 0, WIDTH, HEIGHT, 0xFFFFFFFF, ZPIXMAP)
    if not image:
        return
    img = image.contents
    width, height, stride = img.width, img.height, img.bytes_per_line
    buf = ctypes.string_at(img.data, stride * height)
    rows = bytearray()
    for y in range(height):
        row = buf[y * stride:y * stride + width * 4]
        rows.append(0)
        for x in range(0, len(row), 4):
            rows += bytes((row[x + 2], row[x + 1], row[x]))  # the server's pixels are BGRX
    x11.XDestroyImage(image)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(rows), 3)) + chunk(b"IEND", b""))


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def peak_rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, stdout=subprocess.DEVNULL)


def click(window, x, y):
    xdotool("mousemove", "--window", window, x, y, "click", "1")


class ScreenUpdates:
    """The window's damage as the X server reports it, rectangle by rectangle: whatever the
    program puts into its window (a copy of part of its back buffer, or a whole swap)."""

    def __init__(self, dpy, window):
        self.dpy, self.window, self.updates, self.pixels = dpy, window, 0, 0
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not xdamage.XDamageQueryExtension(dpy, ctypes.byref(event_base), ctypes.byref(error_base)):
            raise SystemExit("window_probe: the X server has no DAMAGE extension")
        self.notify = event_base.value + X_DAMAGE_NOTIFY
        xdamage.XDamageCreate(dpy, window, X_DAMAGE_REPORT_RAW_RECTANGLES)
        x11.XSync(dpy, 0)

    def drain(self):
        event = XEvent()
        while x11.XPending(self.dpy):
            x11.XNextEvent(self.dpy, ctypes.byref(event))
            if event.type == self.notify:
                self.updates += 1
                self.pixels += event.damage.width * event.damage.height

    def reset(self):
        self.drain()
        self.updates = self.pixels = 0


def cpu_over(pid, seconds, during=None, screen=None, result=None, name=None):
    shots = os.environ.get("WINDOW_PROBE_SHOTS")
    if shots and screen:
        save_png(screen.dpy, screen.window, os.path.join(shots, f"{name}.png"))
    if screen:
        screen.reset()
    start = cpu_seconds(pid)
    t0 = time.monotonic()
    if during:
        during(t0)
    while time.monotonic() - t0 < seconds:
        time.sleep(0.05)
        if screen:
            screen.drain()
    cpu = (cpu_seconds(pid) - start) * 1000.0
    if screen and result is not None:
        screen.drain()
        result[f"{name}_updates"] = screen.updates
        result[f"{name}_pixels"] = screen.pixels
    if result is not None:
        result[f"{name}_cpu_ms"] = cpu
    return cpu


def main():
    glimmer, data_dir, extra = sys.argv[1], sys.argv[2], sys.argv[3:]
    dpy = x11.XOpenDisplay(None)
    if not dpy:
        sys.exit("window_probe: cannot open the display")
    x11.XSetErrorHandler(ERROR_HANDLER)
    root = x11.XDefaultRootWindow(dpy)
    t_start = time.monotonic()
    game = subprocess.Popen([glimmer, "--size", f"{WIDTH}x{HEIGHT}", "--data-dir", data_dir, "--seed", "7", *extra],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    result = {}
    try:
        window, mapped_at = 0, None
        attrs = XWindowAttributes()
        while time.monotonic() - t_start < 10:
            if not window:
                window = find_window(dpy, root)
            if window and mapped_at is None:
                if x11.XGetWindowAttributes(dpy, window, ctypes.byref(attrs)) and attrs.map_state == IS_VIEWABLE:
                    mapped_at = time.monotonic() - t_start
            if mapped_at is not None:
                image = x11.XGetImage(dpy, window, 0, 0, WIDTH, HEIGHT, 0xFFFFFFFF, ZPIXMAP)
                if not image:
                    # SDL makes the window again when it sets up OpenGL: look for the new one.
                    window = 0
                else:
                    seen = (time.monotonic() - t_start) * 1000.0
                    lit = non_blank(image)
                    x11.XDestroyImage(image)
                    if lit:
                        result["first_picture_ms"] = seen
                        break
            time.sleep(0.001)
        if "first_picture_ms" not in result:
            raise SystemExit("window_probe: no picture within 10 s")
        result["mapped_ms"] = mapped_at * 1000.0
        pid = game.pid
        screen = ScreenUpdates(dpy, window)
        time.sleep(3)  # the menu's entrance is over
        cpu_over(pid, MEASURE_S, screen=screen, result=result, name="menu")
        click(window, 201, 661)  # Help: its page over the menu, which goes on moving under it
        time.sleep(2)
        cpu_over(pid, MEASURE_S, screen=screen, result=result, name="help")
        click(window, 476, 100)  # its close button
        time.sleep(1.5)
        click(window, 84, 661)  # the level list over the menu
        time.sleep(2)
        cpu_over(pid, MEASURE_S, screen=screen, result=result, name="levels")
        click(window, 476, 71)  # its close button
        time.sleep(1.5)
        click(window, 258, 490)  # PLAY
        time.sleep(8)  # the level window, the stars landing, and the hint's first 3 s
        cpu_over(pid, MEASURE_S, screen=screen, result=result, name="board")
        rng = random.Random(7)

        def clicks(t0):
            for i in range(20):
                while time.monotonic() - t0 < i * 0.5:
                    time.sleep(0.01)
                    screen.drain()
                click(window, 40 + 48 * rng.randrange(10) + 24, 316 + 48 * rng.randrange(10) + 24)

        cpu_over(pid, MEASURE_S, clicks, screen=screen, result=result, name="clicks")
        click(window, 50, 185)  # the pause button: a window that dims the board, which goes on under it
        time.sleep(2)
        cpu_over(pid, MEASURE_S, screen=screen, result=result, name="pause")
        result["peak_rss_mib"] = peak_rss_mib(pid)
    finally:
        game.terminate()
        try:
            game.wait(10)
        except subprocess.TimeoutExpired:
            game.kill()
    print(json.dumps(result))


if __name__ == "__main__":
    main()
