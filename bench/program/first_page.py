#!/usr/bin/env python3
"""Benchmark (run by hand): launch with a PDF to page 1 painted, cold, the
real program beside Debian's `evince` on the same file, in one run.

Method. Both are started the same way, directly (no WebDriver), on the same
private Xvfb screen, one at a time, each run with fresh private XDG folders
(no profile, no web cache, no stored state: a cold start of the application;
the operating system's file cache is left as it is, warm for both, since
dropping it would disturb the rest of the machine). The clock starts just
before the process is spawned and stops at the first screen grab (the top
GRAB_ROWS rows of the screen, where both windows show the top of page 1, read
through Xlib as often as the X server answers) that shows page 1 painted: at
least MIN_PIXELS pixels of the solid colour of the bar at the top of page 1
of the generated report (RGB 0.1/0.3/0.7, accepting either rounding of each
channel), a colour nothing else on either screen uses. The process group is
then ended. Medians over --runs alternating runs; the ratio is the program's
median over evince's (goal: at most 1.2x).

    apt-get install evince    # the reference, not installed by scripts/setup
    make build-test-desktop   # or make build
    python3 bench/program/first_page.py --program build/desktop/zarvo-pdf [--runs 5] [--pages 318]
"""
import argparse
import ctypes
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import private_env, start_display  # noqa: E402

sys.path.insert(0, os.path.join(HERE, "..", "lib"))
from processes import report_pdf  # noqa: E402

MIN_PIXELS = 500
GRAB_ROWS = 600
TIMEOUT_S = 60
# The bar's colour, each channel rounded either way (screen byte order B, G, R, X).
BAR = [bytes([b, g, r]) for r in (25, 26) for g in (76, 77) for b in (178, 179)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """Grabs the top of the root window of $DISPLAY as 32-bit pixels."""

    def __init__(self):
        self.x = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultScreen.argtypes = [ctypes.c_void_p]
        self.x.XRootWindow.restype = ctypes.c_ulong
        self.x.XRootWindow.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XDisplayWidth.argtypes = self.x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.display = self.x.XOpenDisplay(os.environ["DISPLAY"].encode())
        screen = self.x.XDefaultScreen(self.display)
        self.root = self.x.XRootWindow(self.display, screen)
        self.size = (self.x.XDisplayWidth(self.display, screen), min(GRAB_ROWS, self.x.XDisplayHeight(self.display, screen)))

    def bar_pixels(self):
        image = self.x.XGetImage(self.display, self.root, 0, 0, self.size[0], self.size[1], 0xFFFFFFFF, 2)
        try:
            im = image.contents
            assert im.bits_per_pixel == 32, "a 24-bit screen of 32-bit pixels is expected"
            data = ctypes.string_at(im.data, im.bytes_per_line * im.height)
        finally:
            self.x.XDestroyImage(image)
        return sum(count_aligned(data, p) for p in BAR)


def count_aligned(data, pattern):
    """Occurrences of a pixel's first three bytes at pixel boundaries."""
    count, at = 0, data.find(pattern)
    while at >= 0:
        if at % 4 == 0:
            count += 1
            at = data.find(pattern, at + 4)
        else:
            at = data.find(pattern, at + 1)
    return count


def time_to_page(screen, argv, env):
    """Seconds from spawning argv to page 1 on screen; None when it never shows."""
    assert screen.bar_pixels() < MIN_PIXELS, "the screen must start empty"
    start = time.perf_counter()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    try:
        while time.perf_counter() - start < TIMEOUT_S:
            if screen.bar_pixels() >= MIN_PIXELS:
                return time.perf_counter() - start
            if proc.poll() is not None:
                return None
            time.sleep(0.005)
        return None
    finally:
        try:
            os.killpg(proc.pid, signal.SIGTERM)
            proc.wait(10)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        # The screen empties before the next run.
        deadline = time.time() + 10
        while screen.bar_pixels() >= MIN_PIXELS and time.time() < deadline:
            time.sleep(0.05)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--reference", default="evince")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--pages", type=int, default=318)
    opts = ap.parse_args()
    program = os.path.abspath(opts.program)
    if shutil.which(opts.reference) is None:
        sys.exit(f"{opts.reference} is not installed")
    xvfb = start_display()
    work = tempfile.mkdtemp(prefix="zarvo-first-page-")
    try:
        pdf = os.path.join(work, "report.pdf")
        report_pdf(pdf, opts.pages)
        screen = Screen()
        ours, theirs = [], []
        for n in range(opts.runs):
            for argv, out in (([opts.reference, pdf], theirs), ([program, pdf], ours)):
                folder = os.path.join(work, f"run-{n}-{len(out)}-{os.path.basename(argv[0])}")
                env = private_env(folder)
                env["GDK_BACKEND"] = "x11"
                seconds = time_to_page(screen, argv, env)
                if seconds is None:
                    print(f"  {os.path.basename(argv[0])}: page 1 never showed", file=sys.stderr)
                    continue
                out.append(seconds * 1000)
        a, b = statistics.median(ours), statistics.median(theirs)
        print(f"launch to page 1 painted (cold, {opts.pages} pages): program {a:.0f} ms "
              f"({', '.join(f'{x:.0f}' for x in ours)}), evince {b:.0f} ms "
              f"({', '.join(f'{x:.0f}' for x in theirs)}), ratio {a / b:.2f}x (goal <= 1.2x)")
    finally:
        xvfb.terminate()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
