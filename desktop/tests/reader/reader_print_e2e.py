#!/usr/bin/env python3
"""The reader's print dialog on the real program (a test build).

The program runs twice, under a window manager, and prints through the
shell's print, which the test hook sends to GTK's file printer (a PDF file):
  A. driven through WebKitWebDriver, on a three-page PDF: Ctrl+P opens the
     reader's print dialog with the keyboard on its page range; its preview
     shows each page reached with its own buttons (the drawn pixels are read,
     and a screenshot of each is kept with --shots); pages 2-3 printed with two
     copies in landscape give a PDF that qpdf checks, whose text pdftotext
     reads, with both copies on landscape sheets;
  B. on its own, with real input (xdotool), on a ten-page PDF: Ctrl+P, two
     arrow keys to the custom range, "5-3" and Enter print three pages.

Run: xvfb-run -a -s "-screen 0 1600x1000x24" python3 reader_print_e2e.py --program zarvo-pdf \
       --driver WebKitWebDriver --fixture app/tests/fixtures/generated/abc-on-three-pages.pdf \
       --three-pages app/tests/fixtures/generated/b.pdf [--shots DIR]
"""
import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import Session, check, exit_code, private_env, stop, wait_until, xdo  # noqa: E402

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

    def element(self, css):
        found = self.call("POST", f"/session/{self.session}/element", {"using": "css selector", "value": css})
        return next(iter(found.values()))

    def click(self, css):
        self.call("POST", f"/session/{self.session}/element/{self.element(css)}/click", {})

    def type_into(self, css, text):
        """Empties the field, then types `text` into it."""
        element = self.element(css)
        self.call("POST", f"/session/{self.session}/element/{element}/clear", {})
        self.call("POST", f"/session/{self.session}/element/{element}/value", {"text": text})

    def screenshot(self, path):
        """The whole screen of the test's display, for a person to look at."""
        subprocess.run(["import", "-window", "root", path], capture_output=True, timeout=30)

    def preview(self):
        """The preview's counter and its drawn picture: how many of its pixels are
        not near white, and a short signature of its pixels (null while there
        is no picture)."""
        return self.run("""
            const counter = (document.querySelector('.quillo-print-preview-counter') || {}).textContent;
            const picture = document.querySelector('.quillo-print-sheet img');
            if (!picture || !picture.complete || !picture.naturalWidth) { done({counter, inked: 0, signature: null}); return; }
            const c = document.createElement('canvas');
            c.width = picture.naturalWidth; c.height = picture.naturalHeight;
            const g = c.getContext('2d');
            g.drawImage(picture, 0, 0);
            const data = g.getImageData(0, 0, c.width, c.height).data;
            let inked = 0, signature = 0;
            for (let i = 0; i < data.length; i += 4) {
              if (data[i] < 200 && data[i + 1] < 200 && data[i + 2] < 200) { inked += 1; signature = (signature * 31 + i) % 1000000007; }
            }
            done({counter, inked, signature, size: [c.width, c.height]});""")



def program_window(name="abc.pdf"):
    """The program's window, placed at 0, 0 in the agreed size; its id."""
    wid = wait_for(lambda: xdo("search", "--onlyvisible", "--name", f"{name} - Zarvo PDF").split("\n")[0], bool, 300)
    if wid:
        xdo("windowmove", wid, 0, 0)
        xdo("windowsize", wid, *WINDOW)
        wait_for(lambda: window_size(wid), WINDOW, 60)
    return wid


def window_size(wid):
    values = dict(line.split("=", 1) for line in xdo("getwindowgeometry", "--shell", wid).splitlines() if "=" in line)
    return (int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0)))


def window_text(wid, folder):
    """What the window shows, read by OCR (a screenshot of it), in lower case.
    The reader runs on one thread: on a loaded machine its threads would wait
    on each other for minutes."""
    shot = os.path.join(folder, "window.png")
    taken = subprocess.run(["import", "-window", wid, "-colorspace", "gray", shot], capture_output=True, timeout=120)
    if taken.returncode != 0:
        return ""
    return subprocess.run(["tesseract", shot, "-", "-l", "eng"], env=dict(os.environ, OMP_THREAD_LIMIT="1"),
                          capture_output=True, text=True, timeout=300).stdout.lower()


def wm_running(env):
    """Whether a window manager has taken the screen (it names itself on the root window)."""
    out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True, text=True).stdout
    return "window id" in out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True)
    ap.add_argument("--fixture", required=True)
    ap.add_argument("--three-pages", required=True, help="a PDF of three A4 pages whose text is b1, b2, b3")
    ap.add_argument("--shots", help="keep screenshots of the print dialog's preview in this folder")
    opts = ap.parse_args()

    home = tempfile.mkdtemp(prefix="zarvo-reader-print-")
    env = private_env(home)
    document = os.path.join(home, "abc.pdf")
    shutil.copyfile(opts.fixture, document)
    three = os.path.join(home, "three.pdf")
    shutil.copyfile(opts.three_pages, three)
    printed = os.path.join(home, "printed.pdf")
    printed_a = os.path.join(home, "printed-a.pdf")
    dialog_log = os.path.join(home, "dialogs.jsonl")
    env_a = dict(env, ZARVO_TEST_PRINT_TO_FILE=printed_a, ZARVO_TEST_DIALOG_LOG=dialog_log)
    env["ZARVO_TEST_PRINT_TO_FILE"] = printed
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check(wait_for(lambda: wm_running(env), True, 60), "the window manager runs")
    drv = None
    program = None
    try:
        # A. Through the driver: the dialog, its keyboard focus, its preview and a print.
        drv = Reader(opts.driver, opts.program, [three], env_a, cwd=home, timeout=60)
        check(bool(program_window("three.pdf")), "the program's window is found")
        sheets = wait_for(lambda: drv.run("done(document.querySelectorAll('.quillo-page-sheet').length)"), 3, 300)
        check(sheets == 3, f"the reader shows the three pages of the command line's PDF ({sheets})")
        wait_for(lambda: drv.run("done((document.querySelector('#quillo-page-1 canvas') || {}).width > 0)"), True, 300)
        drv.keys({"type": "keyDown", "value": CTRL}, {"type": "keyDown", "value": "p"},
                 {"type": "keyUp", "value": "p"}, {"type": "keyUp", "value": CTRL})
        check(wait_for(lambda: drv.has(".quillo-print-dialog"), True, 150), "Ctrl+P in the reader opens its print dialog")
        focused = drv.run("done(document.activeElement && document.activeElement.value)")
        check(focused == "all", f"the dialog opens with the keyboard on its page range ({focused})")

        # The preview shows each page reached with its own buttons.
        signatures = []
        for number in (1, 2, 3):
            if number > 1:
                drv.click(".quillo-print-preview-controls .quillo-print-nav-btn:last-child")
            shown = wait_for(lambda: drv.preview(), lambda p: p["counter"] == f"Page {number} of 3" and p["inked"] > 20, 300)
            if opts.shots:
                os.makedirs(opts.shots, exist_ok=True)
                drv.screenshot(os.path.join(opts.shots, f"print-preview-page-{number}.png"))
            check(shown["counter"] == f"Page {number} of 3" and shown["inked"] > 20,
                  f"the preview draws page {number} ({shown})")
            signatures.append(shown["signature"])
        check(None not in signatures and len(set(signatures)) == 3, f"the three previews differ ({signatures})")

        # Pages 2-3, two copies, landscape: the PDF itself reaches the print service.
        # A click on the "Pages" label gives the keyboard to the range field: a
        # range typed straight after the click lands there.
        drv.click(".quillo-print-radio-group label:nth-of-type(3)")
        drv.keys(*[{"type": kind, "value": key} for key in "2-3" for kind in ("keyDown", "keyUp")])
        typed = wait_for(lambda: drv.run(
            "const f = document.querySelector('.quillo-print-custom-range input'); done(f && f.value)"), "2-3", 60)
        check(typed == "2-3", f"a range typed right after a click on the Pages label lands in the range field ({typed!r})")
        drv.type_into(".quillo-print-copies-input", "2")
        drv.click('input[name="print-orientation"][value="landscape"]')
        drv.click(".quillo-print-btn-primary")
        pages = wait_for(lambda: pdf_pages(printed_a), 4, 300)
        check(pages == 4, f"two copies of two pages give four printed pages ({pages})")
        asked = []
        if os.path.exists(dialog_log):
            with open(dialog_log) as f:
                asked = [json.loads(line) for line in f if '"print"' in line]
        check(asked == [{"dialog": "print", "title": "three.pdf", "pages": 2, "copies": 2, "orientation": "landscape"}],
              f"the system's print dialog is asked for the two pages, two copies, landscape ({asked})")
        if os.path.exists(printed_a):
            qpdf = subprocess.run(["qpdf", "--check", printed_a], capture_output=True, text=True)
            check(qpdf.returncode == 0, "qpdf --check passes on the printed PDF"
                  + ("" if qpdf.returncode == 0 else f" ({qpdf.stdout[-300:]}{qpdf.stderr[-300:]})"))
            text = subprocess.run(["pdftotext", printed_a, "-"], capture_output=True, text=True).stdout.split("\f")
            words = [page.split() for page in text if page.strip()]
            check(words == [["b2"], ["b3"], ["b2"], ["b3"]], f"pdftotext reads each page's text, copy after copy ({words})")
            pictures = subprocess.run(["pdfimages", "-list", printed_a], capture_output=True, text=True).stdout
            rows = pictures.strip().splitlines()[2:]
            check(rows == [], f"the pages are printed as text, not as pictures ({rows[:3]})")
            info = subprocess.run(["pdfinfo", "-f", "1", "-l", "4", printed_a], capture_output=True, text=True).stdout
            sizes = [(float(w), float(h)) for w, h in re.findall(r"^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+)", info, re.M)]
            check(len(sizes) == 4 and all(w > h for w, h in sizes), f"every sheet is landscape ({sizes})")
        shown = wait_for(lambda: drv.has(".quillo-print-dialog"), False, 150)
        check(shown is False, "the reader's print dialog closes once the print is handed over")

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
        # A damaged document is refused with the renderer's reason, and no dialog comes up.
        refused = drv.run("""fetch(window.__ZARVO_IPC__.base + 'print_pdf', {method: 'POST',
              headers: {'Content-Type': 'application/octet-stream', 'x-print-copies': '1', 'x-print-orientation': 'auto'},
              body: new TextEncoder().encode('%PDF-1.7\\nnot a document')})
            .then(async (r) => done([r.status, await r.json()]), (e) => done(String(e)));""")
        check(isinstance(refused, list) and refused[0] != 200
              and refused[1].startswith("the document could not be read for printing: "),
              f"the shell refuses a damaged document with the reason ({refused})")
        # The program must be gone, or the next launch would hand its file over to it.
        pid = drv.program_pid()
        drv.close()
        drv = None
        if pid:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            wait_for(lambda: not os.path.exists(f"/proc/{pid}"), True, 120)

        # B. On its own, with real input.
        program = subprocess.Popen([opts.program, document], env=env, cwd=home,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wid = program_window("abc.pdf")
        check(bool(wid), "the program's window is found on its own")
        # Ctrl+P opens nothing before the document is open: its first page's
        # words on the screen say it is; the dialog's words say it opened.
        shown = wait_for(lambda: window_text(wid, home), lambda text: "page 1" in text, 300)
        check("page 1" in shown, f"the document's first page is on the screen ({shown[:80]!r})")
        xdo("windowfocus", "--sync", wid)
        xdo("key", "ctrl+p")
        shown = wait_for(lambda: window_text(wid, home), lambda text: "copies" in text, 300)
        check("copies" in shown, f"Ctrl+P opens the print dialog on the screen ({shown[:80]!r})")
        xdo("key", "Down", "Down")
        xdo("type", "5-3")
        xdo("key", "Return")
        pages = wait_for(lambda: pdf_pages(printed), 3, 300)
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
