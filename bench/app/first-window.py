#!/usr/bin/env python3
"""How long telvaro takes to map its first window, beside a bare Qt window
started the same way in the same run. Each program is started RUNS times,
alternately, on a private X display; the time is from the start of the
process to the X server's MapNotify of its first top-level window.

    bench/app/first-window.py [BUILD_DIR] [RUNS]      (default: build 15)

Needs Xvfb. Prints the median and the range of each, and their ratio."""

import ctypes
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
bin_dir = os.path.join(build, "bin")
programs = {
    "bare Qt window": os.path.join(bin_dir, "bench_bare_window"),
    "telvaro": os.path.join(bin_dir, "telvaro"),
}

display = ":%d" % (170 + os.getpid() % 50)
xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
time.sleep(0.5)

xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
xlib.XPending.argtypes = [ctypes.c_void_p]
xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
dpy = None
for _ in range(50):
    dpy = xlib.XOpenDisplay(display.encode())
    if dpy:
        break
    time.sleep(0.1)
if not dpy:
    sys.exit("first-window: Xvfb did not start")
SUBSTRUCTURE_NOTIFY = 1 << 19
MAP_NOTIFY = 19
xlib.XSelectInput(dpy, xlib.XDefaultRootWindow(dpy), SUBSTRUCTURE_NOTIFY)
event = ctypes.create_string_buffer(192)


def drain():
    while xlib.XPending(dpy):
        xlib.XNextEvent(dpy, event)


def first_map(program):
    drain()
    home = tempfile.mkdtemp()
    env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=home,
               QT_QPA_PLATFORM="xcb")
    env.pop("WAYLAND_DISPLAY", None)
    start = time.perf_counter()
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    mapped = None
    while mapped is None and time.perf_counter() - start < 10:
        xlib.XNextEvent(dpy, event)  # blocks until the server reports something
        if ctypes.c_int.from_buffer(event).value == MAP_NOTIFY:
            mapped = time.perf_counter()
    process.kill()
    process.wait()
    shutil.rmtree(home, ignore_errors=True)
    return None if mapped is None else (mapped - start) * 1000


times = {name: [] for name in programs}
try:
    for _ in range(runs):
        for name, program in programs.items():
            ms = first_map(program)
            if ms is not None:
                times[name].append(ms)
finally:
    xvfb.kill()

for name, values in times.items():
    if not values:
        sys.exit("first-window: %s mapped no window" % name)
    print("%-15s median %6.1f ms   range %6.1f to %6.1f ms   (%d runs)" %
          (name, statistics.median(values), min(values), max(values), len(values)))
ratio = statistics.median(times["telvaro"]) / statistics.median(times["bare Qt window"])
print("telvaro / bare: %.2f" % ratio)
