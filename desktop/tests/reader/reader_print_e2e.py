#!/usr/bin/env python3
"""The reader's print dialog and snapshots on the real program (a test build).

Opens a ten-page PDF from the command line, then:
  1. Ctrl+P opens the reader's print dialog; the custom range "5-3" prints
     through the web view's print, which the test hook sends to a PDF file:
     pdfinfo counts three pages.
  2. In the snapshot mode a 200 x 100 px drag on page 1 at 100 % puts a PNG of
     200 x 100 pixels on the GTK clipboard, read back by another process.

Run: xvfb-run -a python3 reader_print_e2e.py --program zarvo-pdf --driver WebKitWebDriver \
       --fixture app/tests/fixtures/generated/abc-on-three-pages.pdf
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import Session, check, exit_code, private_env  # noqa: E402

CTRL = "\ue009"

# Reads the clipboard's picture through GTK in a process of its own, and
# prints its size (or nothing).
CLIPBOARD_READER = r"""
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk
image = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_image()
print(f"{image.get_width()}x{image.get_height()}" if image is not None else "")
"""


def wait_for(read, want, seconds=30.0):
    """Polls `read` until `want` holds for its value (or equals it); answers the last value."""
    deadline = time.monotonic() + seconds
    while True:
        value = read()
        ok = want(value) if callable(want) else value == want
        if ok or time.monotonic() > deadline:
            return value
        time.sleep(0.2)


def pdf_pages(path):
    if not os.path.exists(path):
        return None
    out = subprocess.run(["pdfinfo", path], capture_output=True, text=True)
    for line in out.stdout.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return None


class Reader(Session):
    def element(self, css):
        found = self.call("POST", f"/session/{self.session}/element", {"using": "css selector", "value": css})
        return next(iter(found.values()))

    def click(self, css):
        self.call("POST", f"/session/{self.session}/element/{self.element(css)}/click", {})

    def type_into(self, css, text):
        self.call("POST", f"/session/{self.session}/element/{self.element(css)}/value", {"text": text})

    def actions(self, *sources):
        self.call("POST", f"/session/{self.session}/actions", {"actions": list(sources)})
        self.call("DELETE", f"/session/{self.session}/actions")

    def keys(self, *steps):
        self.actions({"type": "key", "id": "keyboard", "actions": list(steps)})

    def drag(self, x0, y0, x1, y1):
        move = lambda x, y: {"type": "pointerMove", "duration": 0, "origin": "viewport", "x": int(x), "y": int(y)}
        self.actions({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            move(x0, y0), {"type": "pointerDown", "button": 0}, move((x0 + x1) / 2, (y0 + y1) / 2),
            {"type": "pause", "duration": 100}, move(x1, y1), {"type": "pointerUp", "button": 0}]})

    def has(self, css):
        return self.run(f"done(!!document.querySelector({css!r}))")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True)
    ap.add_argument("--fixture", required=True)
    opts = ap.parse_args()

    home = tempfile.mkdtemp(prefix="zarvo-reader-print-")
    env = private_env(home)
    document = os.path.join(home, "abc.pdf")
    shutil.copyfile(opts.fixture, document)
    printed = os.path.join(home, "printed.pdf")
    env["ZARVO_TEST_PRINT_TO_FILE"] = printed
    drv = None
    try:
        drv = Reader(opts.driver, opts.program, [document], env, cwd=home, timeout=60)
        sheets = wait_for(lambda: drv.run("done(document.querySelectorAll('.quillo-page-sheet').length)"), 10, 60)
        check(sheets == 10, f"the reader shows the ten pages of the command line's PDF ({sheets})")
        wait_for(lambda: drv.run("done((document.querySelector('#quillo-page-1 canvas') || {}).width > 0)"), True, 30)

        # 1. Ctrl+P opens the reader's own dialog; "5-3" prints pages 3 to 5.
        drv.keys({"type": "keyDown", "value": CTRL}, {"type": "keyDown", "value": "p"},
                 {"type": "keyUp", "value": "p"}, {"type": "keyUp", "value": CTRL})
        opened = wait_for(lambda: drv.has(".quillo-print-dialog"), True, 15)
        check(opened, "Ctrl+P in the reader opens its print dialog")
        if opened:
            drv.click('input[name="print-range"][value="custom"]')
            drv.type_into(".quillo-print-custom-range input", "5-3")
            drv.click(".quillo-print-btn-primary")
            pages = wait_for(lambda: pdf_pages(printed), 3, 90)
            check(pages == 3, f"printing pages 5-3 through the print hook writes a PDF of three pages ({pages})")
            closed = wait_for(lambda: drv.has(".quillo-print-dialog"), False, 15)
            check(not closed, "the dialog closes once the print is handed over")

        # 2. A snapshot of a 200 x 100 px box at 100 % reaches the GTK clipboard as a PNG.
        drv.run("document.querySelectorAll('.quillo-tool-group')[0].querySelectorAll('.quillo-ribbon-btn')[2]"
                ".setAttribute('data-test-snapshot', ''); done(true)")
        drv.click("[data-test-snapshot]")
        mode = drv.run("done(document.querySelector('.quillo-reader-stage').dataset.mode)")
        check(mode == "snapshot", f"the SnapShot button turns on the snapshot mode ({mode})")
        box = drv.run("const r = document.querySelector('#quillo-page-1').getBoundingClientRect(); done([r.left, r.top])")
        drv.drag(box[0] + 40, box[1] + 30, box[0] + 240, box[1] + 130)
        toast = wait_for(lambda: drv.run("const t = document.querySelector('.quillo-reader-toast');"
                                         "done(t ? t.className : null)"), lambda v: v is not None, 10)
        check(toast == "quillo-reader-toast", f"the snapshot is confirmed as copied ({toast})")
        size = subprocess.run(["/usr/bin/python3", "-c", CLIPBOARD_READER], env=env, capture_output=True, text=True,
                              timeout=30).stdout.strip()
        check(size == "200x100", f"the clipboard holds the 200 x 100 picture ({size!r})")
    finally:
        if drv:
            drv.close()
        shutil.rmtree(home, ignore_errors=True)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
