#!/usr/bin/env python3
"""The reader's print dialog on the real program (a test build).

A web view controlled by automation ignores window.print(), so the program
runs twice on the same ten-page PDF, under a window manager:
  A. driven through WebKitWebDriver: Ctrl+P opens the reader's print dialog
     with the keyboard on its page range;
  B. on its own, with real input (xdotool): Ctrl+P, two arrow keys to the
     custom range, "5-3" and Enter print through the web view's print, which
     the test hook sends to a PDF file: pdfinfo counts three pages.

Run: xvfb-run -a -s "-screen 0 1600x1000x24" python3 reader_print_e2e.py --program zarvo-pdf \
       --driver WebKitWebDriver --fixture app/tests/fixtures/generated/abc-on-three-pages.pdf
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import Session, check, exit_code, private_env, stop, wait_until  # noqa: E402

CTRL = "\ue009"
WINDOW = (1200, 800)

def wait_for(read, want, seconds=30.0):
    """Polls `read` until `want` holds for its value (or equals it); answers the last value."""
    return wait_until(read, want, seconds, 0.2)


def pdf_pages(path):
    if not os.path.exists(path):
        return None
    out = subprocess.run(["pdfinfo", path], capture_output=True, text=True)
    for line in out.stdout.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return None


class Reader(Session):
    def actions(self, *sources):
        self.call("POST", f"/session/{self.session}/actions", {"actions": list(sources)})
        self.call("DELETE", f"/session/{self.session}/actions")

    def keys(self, *steps):
        self.actions({"type": "key", "id": "keyboard", "actions": list(steps)})

    def has(self, css):
        return self.run(f"done(!!document.querySelector({css!r}))")


def xdo(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=30).stdout.strip()


def program_window():
    """The program's window, placed at 0, 0 in the agreed size; its id."""
    wid = wait_for(lambda: xdo("search", "--onlyvisible", "--name", "abc.pdf - Zarvo PDF").split("\n")[0], bool, 60)
    if wid:
        xdo("windowmove", wid, 0, 0)
        xdo("windowsize", wid, *WINDOW)
        time.sleep(1.5)
    return wid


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
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    drv = None
    program = None
    try:
        # A. Through the driver: the dialog and its keyboard focus.
        drv = Reader(opts.driver, opts.program, [document], env, cwd=home, timeout=60)
        check(bool(program_window()), "the program's window is found")
        sheets = wait_for(lambda: drv.run("done(document.querySelectorAll('.quillo-page-sheet').length)"), 10, 60)
        check(sheets == 10, f"the reader shows the ten pages of the command line's PDF ({sheets})")
        wait_for(lambda: drv.run("done((document.querySelector('#quillo-page-1 canvas') || {}).width > 0)"), True, 30)
        drv.keys({"type": "keyDown", "value": CTRL}, {"type": "keyDown", "value": "p"},
                 {"type": "keyUp", "value": "p"}, {"type": "keyUp", "value": CTRL})
        check(wait_for(lambda: drv.has(".quillo-print-dialog"), True, 15), "Ctrl+P in the reader opens its print dialog")
        focused = drv.run("done(document.activeElement && document.activeElement.value)")
        check(focused == "all", f"the dialog opens with the keyboard on its page range ({focused})")
        drv.run("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true})); done(true)")
        # A snapshot's picture reaches the system clipboard through the shell's command.
        status = drv.run("""const c = document.createElement('canvas'); c.width = 37; c.height = 21;
            const g = c.getContext('2d'); g.fillStyle = '#c00'; g.fillRect(0, 0, 37, 21);
            c.toBlob((png) => png.arrayBuffer()
              .then((bytes) => fetch(window.__ZARVO_IPC__.base + 'copy_image_to_clipboard',
                {method: 'POST', headers: {'Content-Type': 'application/octet-stream'}, body: bytes}))
              .then((r) => done(r.status), (e) => done(String(e))), 'image/png');""")
        check(status == 200, f"the shell takes the picture for the clipboard ({status})")
        pasted = subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"], env=env,
                                capture_output=True, timeout=15).stdout
        size = (int.from_bytes(pasted[16:20], "big"), int.from_bytes(pasted[20:24], "big")) if len(pasted) > 24 else None
        check(pasted[:4] == b"\x89PNG" and size == (37, 21), f"another program pastes the 37 x 21 PNG ({size})")
        # The program must be gone, or the next launch would hand its file over to it.
        pid = drv.program_pid()
        drv.close()
        drv = None
        if pid:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            wait_for(lambda: not os.path.exists(f"/proc/{pid}"), True, 10)

        # B. On its own, with real input.
        program = subprocess.Popen([opts.program, document], env=env, cwd=home,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wid = program_window()
        # Nothing on the screen tells when the document has opened (Ctrl+P
        # opens nothing before), so the keys are tried again until a print comes.
        pages = None
        for _ in range(4):
            time.sleep(4.0)
            xdo("windowfocus", "--sync", wid)
            xdo("key", "Escape")
            xdo("key", "ctrl+p")
            time.sleep(1.5)
            xdo("key", "Down", "Down")
            time.sleep(0.5)
            xdo("type", "5-3")
            xdo("key", "Return")
            pages = wait_for(lambda: pdf_pages(printed), 3, 30)
            if pages is not None:
                break
        check(pages == 3, f"printing pages 5-3 through the print hook writes a PDF of three pages ({pages})")
    finally:
        if drv:
            drv.close()
        if program:
            stop(program)
        stop(wm)
        shutil.rmtree(home, ignore_errors=True)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
