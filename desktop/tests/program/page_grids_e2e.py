#!/usr/bin/env python3
"""The page grids on many pages in the real program (a test build), on PDFs made here:
  A. each page grid (split, extract pages, organize, delete pages, merge's page
     mode, crop's page strip) with a 3,000-page manual: the cards are shown at
     the top and at the end, the last card is deleted through its own button,
     another edit is made, and the output is checked by qpdf --check, pdfinfo
     and pdftotext;
  B. the same grids with 100,000 pages (--sizes 3000,100000): the cards are
     shown at the top and at the end, the last card is deleted, and the web
     process stays below 1200 MiB (after a one-page PDF went through the same
     tool). How long the page stalls and how soon the first card shows are
     bench/grids/many_pages.py's figures, not this test's;
  C. the delete button of the last card of the first row, in each grid and in
     each scrolling strip (crop's page strip, also across the page in the
     smallest window, Images to PDF's list), pressed at
     its centre with a real X click (xdotool): the card is gone.

Run: xvfb-run -a -s "-screen 0 1600x1000x24" python3 page_grids_e2e.py --program zarvo-pdf \
       --driver WebKitWebDriver [--only split] [--sizes 3000]
"""
import argparse
import base64
import glob
import os
import struct
import subprocess
import sys
import tempfile
import time
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e_support"))
sys.path.insert(0, os.path.join(HERE, "..", "reader"))
from webdriver_session import ProgramRun, check, exit_code, pdf_pages, wait_file, wait_until, xdo  # noqa: E402
from process_memory import peak_mib, web_processes  # noqa: E402
from reader_huge_input_e2e import write_pdf  # noqa: E402

# What the reader holds 100,000 pages within: the grids are held to the same.
WEB_PROCESS_BOUND_MIB = 1200
# Hang guards, not speed targets: how long a busy machine may take.
LOAD_SECONDS = 600
STEP_SECONDS = 120

MANUAL_PAGES = 3000
MANY_PAGES = 100_000


def stream(data):
    return b"<< /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"


def manual_pdf(path, count):
    """`count` A4 pages, page n reading "Manual page n" over a heading bar, each with its own content."""
    first_page = 4
    kids = b" ".join(b"%d 0 R" % (first_page + 2 * i) for i in range(count))
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Count %d /Kids [%s] >>" % (count, kids),
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    for n in range(1, count + 1):
        content = b"0.2 0.4 0.7 rg 50 760 495 40 re f BT /F1 28 Tf 70 700 Td (Manual page %d) Tj ET" % n
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents %d 0 R "
                       b"/Resources << /Font << /F1 3 0 R >> >> >>" % (first_page + 2 * (n - 1) + 1))
        objects.append(stream(content))
    write_pdf(path, objects)


def many_pages_pdf(path, count):
    """`count` A4 pages in one flat Kids array, every page drawing one shared content stream."""
    first_page = 5
    kids = b" ".join(b"%d 0 R" % (first_page + i) for i in range(count))
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Count %d /Kids [%s] >>" % (count, kids),
               stream(b"0 0.3 0.6 rg 60 600 475 180 re f BT /F1 48 Tf 90 480 Td (Many pages) Tj ET"),
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    page = b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 3 0 R /Resources << /Font << /F1 4 0 R >> >> >>"
    objects += [page] * count
    write_pdf(path, objects)



def window_origin():
    """Where the program's window starts on the screen."""
    wid = wait_until(lambda: xdo("search", "--onlyvisible", "--name", "Zarvo PDF").split("\n")[0], bool, 60)
    out = xdo("getwindowgeometry", "--shell", wid)
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(values.get("X", 0)), int(values.get("Y", 0))


def text_of(path, page):
    return subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), path, "-"],
                          capture_output=True, text=True).stdout.strip()


def rotation_of(path, page):
    out = subprocess.run(["pdfinfo", "-f", str(page), "-l", str(page), path], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if line.startswith(f"Page {page:>4} rot:") or (line.startswith("Page") and "rot:" in line):
            return int(line.split("rot:")[1])
    return None


def qpdf_ok(path):
    return subprocess.run(["qpdf", "--check", path], capture_output=True).returncode == 0


# Each grid: its tool, how its cards are found, how the card of page n is
# named, its delete button, the scrolling area, and how its output is made.
GRIDS = {
    "split": dict(card=".split-cut-page", nth='[data-page-id="source-page-{n}"]',
                  delete=".split-page-hover-actions button.danger", scroller=".zarvo-main-area"),
    "extract-pages": dict(card=".split-cut-page", nth='[data-page-id="source-page-{n}"]',
                          delete=".split-page-hover-actions button.danger", scroller=".zarvo-main-area"),
    "organize": dict(card=".paper-page-item", nth='.paper-page-item[data-page-id^="page-{n}-"]',
                     delete=".sheet-action-btn.danger", scroller=".zarvo-main-area"),
    "delete-pages": dict(card=".delete-page-card", nth='.delete-page-card[data-page-id^="page-{n}-"]',
                         delete=".delete-page-trash", scroller=".zarvo-main-area"),
    "merge": dict(card=".paper-page-item", nth='.paper-page-item[data-page-id="p0-{i}"]',
                  delete=".sheet-action-btn.danger", scroller=".zarvo-main-area"),
    "crop-pdf": dict(card=".crop-thumb-item", nth='.crop-thumb-item[data-page="{n}"]',
                     delete=".crop-thumb-delete-btn", scroller=".crop-thumbnails-list"),
}

STALL_PROBE = """
window.__stall = { start: performance.now(), last: performance.now(), worst: 0, long: [] };
clearInterval(window.__stallTimer);
window.__stallTimer = setInterval(() => {
  const s = window.__stall, now = performance.now();
  s.worst = Math.max(s.worst, now - s.last);
  if (now - s.last > 500) s.long.push([Math.round((s.last - s.start) / 100) / 10, Math.round(now - s.last)]);
  s.last = now;
}, 50);
done(true);"""

HAND_OVER = """
const [selector] = args;
const input = document.querySelector(selector);
if (!input) { done(null); } else {
  const list = new DataTransfer();
  for (const file of window.__feed) list.items.add(new File(file.parts, file.name, { type: file.type }));
  window.__feed = null;
  input.files = list.files;
  input.dispatchEvent(new Event('change', { bubbles: true }));
  done(true);
}"""


class Grids:
    """One run of the program on one grid."""

    def __init__(self, run, drv, tool):
        self.run = run
        self.drv = drv
        self.tool = tool
        self.grid = GRIDS.get(tool)
        self.program = drv.program_pid()
        self.stalls = {}

    def js(self, script, *args, timeout=60):
        body = "const done = arguments[arguments.length - 1];\nconst args = arguments;\n" + script
        try:
            return self.drv.call("POST", f"/session/{self.drv.session}/execute/async",
                                 {"script": body, "args": list(args)}, timeout=timeout)
        except Exception as error:
            print(f"     (the page did not answer: {error})", flush=True)
            return None

    def wait(self, script, want, seconds, *args):
        return wait_until(lambda: self.js(script, *args), want, seconds, 0.5)

    def peak(self):
        return peak_mib(web_processes(self.program))

    def stall(self, phase=None):
        """The page's longest stall since the last phase ended (None when it does not answer); noted under `phase`."""
        worst = self.js("""
          const s = window.__stall;
          if (!s) { done(null); return; }
          const worst = Math.round(Math.max(s.worst, performance.now() - s.last));
          s.worst = 0;
          done(worst);""")
        if phase is not None:
            self.stalls[phase] = worst
        return worst

    def open_tool(self):
        """Goes to the tool's address (again until the application, once started, shows the tool's drop zone)."""
        go = """
          if (!document.querySelector('.dropzone-container input[type=file]')) {
            history.pushState(null, '', '/' + args[0]);
            dispatchEvent(new PopStateEvent('popstate'));
          }
          setTimeout(() => done(!!document.querySelector('.dropzone-container input[type=file]')), 500);"""
        return wait_until(lambda: self.js(go, self.tool), True, 120, 0.5)

    def hand_over(self, files, selector=".dropzone-container input[type=file]"):
        """Gives the files (a path, or (name, bytes, type) triples) to the screen's picker as a person's
        choice would; the stall probe starts once their bytes are in the page."""
        if isinstance(files, str):
            with open(files, "rb") as f:
                files = [(os.path.basename(files), f.read(), "application/pdf")]
        self.js("window.__feed = []; done(true)")
        chunk = 3 * (1 << 19)
        for name, data, kind in files:
            self.js("window.__feed.push({ name: args[0], type: args[1], parts: [] }); done(true)", name, kind)
            for start in range(0, len(data), chunk):
                piece = base64.b64encode(data[start:start + chunk]).decode()
                self.js("window.__feed[window.__feed.length - 1].parts.push(Uint8Array.from(atob(args[0]), (c) => c.charCodeAt(0))); done(true)",
                        piece)
        self.js(STALL_PROBE)
        return self.js(HAND_OVER, selector)

    def count(self):
        return self.js("done(document.querySelectorAll(args[0]).length)", self.grid["card"])

    def card(self, n):
        return self.grid["nth"].format(n=n, i=n - 1)

    def has(self, selector):
        return self.js("done(!!document.querySelector(args[0]))", selector)

    def drawn(self, n):
        """Whether page n's card holds its picture."""
        return self.js("const c = document.querySelector(args[0]); done(!!(c && c.querySelector('img')))", self.card(n))

    def scroll(self, where):
        """Scrolls the grid's area to its top or its end, again until it stays there."""
        return self.js("""
          const area = document.querySelector(args[0]);
          if (!area) { done(null); return; }
          area.scrollTop = args[1] === 'end' ? area.scrollHeight : 0;
          setTimeout(() => { area.scrollTop = args[1] === 'end' ? area.scrollHeight : 0; done(true); }, 300);""",
                       self.grid["scroller"], where)

    def reach(self, n):
        """Scrolls until page n's card is drawn; answers whether it was."""
        where = "top" if n == 1 else "end"
        return wait_until(lambda: self.scroll(where) and self.drawn(n), True, STEP_SECONDS, 0.5)

    def delete(self, n):
        return self.js("""
          const card = document.querySelector(args[0]);
          const button = card && card.querySelector(args[1]);
          if (!button) { done(null); } else { button.click(); done(true); }""", self.card(n), self.grid["delete"])

    def click(self, selector):
        return self.js("const b = document.querySelector(args[0]); if (b) b.click(); done(!!b)", selector)

    def download(self, name, button=".success-action-buttons .btn-primary"):
        saved = self.run.next_save(name)
        check(self.wait("done(!!document.querySelector(args[0]))", True, LOAD_SECONDS, button), f"{self.tool}: the result is offered")
        self.click(button)
        check(wait_file(saved, STEP_SECONDS), f"{self.tool}: the result is saved")
        return saved


def warm_up(g, folder):
    """A one-page PDF through the tool first, then a fresh screen: what a first use loads once (the
    PDF library's code, its worker, fonts) is not counted against the grid."""
    path = os.path.join(folder, "one-page.pdf")
    if not os.path.exists(path):
        manual_pdf(path, 1)
    check(g.open_tool(), f"{g.tool}: the screen opens")
    g.hand_over(path)
    if g.tool == "merge":
        g.wait("done(!!document.querySelector('.file-list-row'))", True, LOAD_SECONDS)
        g.click(".merge-mode-switch .merge-mode-btn:nth-child(2)")
    check(wait_until(lambda: g.drawn(1), True, LOAD_SECONDS, 0.5), f"{g.tool}: a one-page PDF is shown first")
    g.js("history.pushState(null, '', '/'); dispatchEvent(new PopStateEvent('popstate')); done(true)")
    g.wait("done(!document.querySelector(args[0]))", True, 60, g.grid["card"])


def load(g, path, pages):
    """The file into the tool's grid; answers whether its first card is drawn."""
    check(g.open_tool(), f"{g.tool}: the screen opens")
    if g.tool == "merge":
        g.hand_over(path)
        check(g.wait("done(!!document.querySelector('.file-list-row'))", True, LOAD_SECONDS), "merge: the file is listed")
        g.click(".merge-mode-switch .merge-mode-btn:nth-child(2)")
    else:
        g.hand_over(path)
    drawn = wait_until(lambda: g.drawn(1), True, LOAD_SECONDS, 0.5)
    print(f"     {g.tool}: first card drawn {g.js('done(Math.round((performance.now() - window.__stall.start) / 100) / 10)')} s after the hand-over")
    check(drawn, f"{g.tool}: the first card of {pages} pages is drawn")
    return drawn


def walk(g, pages):
    """The grid's cards at the top and at the end; the last card deleted by its button."""
    shown = g.count() or 0
    check(0 < shown < 400, f"{g.tool}: the grid holds the cards near the view only ({shown} of {pages})")
    check(g.reach(pages), f"{g.tool}: the end of the grid is reached and page {pages}'s card drawn")
    check(g.delete(pages), f"{g.tool}: page {pages}'s card has a delete button")
    gone = wait_until(lambda: g.has(g.card(pages)), False, STEP_SECONDS, 0.5)
    check(gone is False and g.has(g.card(pages - 1)), f"{g.tool}: page {pages}'s card is gone, page {pages - 1}'s is there")
    check(g.reach(1), f"{g.tool}: back at the top, page 1's card is drawn")


# Whether the element at a point of the page (or one it is in) matching a
# selector is under the pointer and shown there.
HOVERED = """
const e = document.elementFromPoint(args[0], args[1]);
const hit = e && e.closest(args[2]);
done(!!hit && hit.matches(':hover'));
"""


def point_at(g, origin, point, selector):
    """Moves the pointer to `point` of the page and waits until the element
    there matching `selector` is shown under it (the page has taken the move)."""
    xdo("mousemove", int(origin[0] + point[0]), int(origin[1] + point[1]))
    return g.wait(HOVERED, True, 30, point[0], point[1], selector)


def click_rightmost(g):
    """The delete button of the last card of the grid's first row, pressed at its centre by a real
    click with the card under the pointer; answers the page deleted (None when the row has fewer than four cards)."""
    found = g.js("""
      const cards = [...document.querySelectorAll(args[0])];
      const top = cards.length ? cards[0].getBoundingClientRect().top : 0;
      const row = cards.filter((c) => Math.abs(c.getBoundingClientRect().top - top) < 2);
      const card = row[row.length - 1];
      const button = card && card.querySelector(args[1]);
      if (!button || row.length < 4) { done(null); return; }
      const c = card.getBoundingClientRect(), b = button.getBoundingClientRect();
      done({ index: row.length, card: [c.left + c.width / 2, c.top + c.height / 2], button: [b.left + b.width / 2, b.top + b.height / 2] });""",
                 g.grid["card"], g.grid["delete"])
    if not found:
        return None
    page = found["index"]
    origin = window_origin()
    point_at(g, origin, found["card"], g.grid["card"])  # the card's buttons show while the pointer is over it
    point_at(g, origin, found["button"], g.grid["delete"])
    xdo("click", 1)
    gone = wait_until(lambda: g.has(g.card(page)), False, 30, 0.5)
    check(gone is False, f"{g.tool}: a real click at the centre of page {page}'s delete button, last of the first row, deletes it")
    return page


def make_output(g, pages, clicked):
    """An edit of the grid's own beside the deletions (the last page, and `clicked` when not None), the output saved and judged."""
    left = pages - 1 - (clicked is not None)
    last = pages - 1
    tool = g.tool
    if tool == "split":
        g.js("""const box = document.querySelector('.split-checkbox-label input'); box.click();
                const input = document.querySelector('.stepper-input');
                Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, '1000');
                input.dispatchEvent(new Event('input', { bubbles: true })); done(true)""")
        g.click(".doc-toolbar-complete-btn")
        saved = g.download("split.zip")
        folder = saved + ".d"
        with zipfile.ZipFile(saved) as z:
            z.extractall(folder)
        parts = sorted(glob.glob(os.path.join(folder, "*.pdf")))
        counts = [pdf_pages(p) for p in parts]
        check(sorted(counts) == sorted([1000, 1000, left - 2000]) and all(qpdf_ok(p) for p in parts),
              f"split: cut every 1000 pages, {left} pages make three good PDFs ({counts})")
        return
    if tool == "extract-pages":
        for n in (1, 3):
            g.js("document.querySelector(args[0]).click(); done(true)", g.card(n))
        g.click(".doc-toolbar-complete-btn")
        saved = g.download("extract.pdf")
        texts = [text_of(saved, 1), text_of(saved, 2)]
        check(pdf_pages(saved) == 2 and qpdf_ok(saved) and texts == ["Manual page 1", "Manual page 3"],
              f"extract pages: pages 1 and 3 make a good two-page PDF ({texts})")
        return
    if tool in ("organize", "merge"):
        # Page 1 turned clockwise by its card's second sheet button.
        g.js("document.querySelector(args[0] + ' .sheet-action-btn:nth-child(2)').click(); done(true)", g.card(1))
        if tool == "organize":
            g.click(".organizer-sticky-footer .btn-primary")
        else:
            g.click(".manager-footer .btn-primary")
        saved = g.download(f"{tool}.pdf")
        check(pdf_pages(saved) == left and qpdf_ok(saved), f"{tool}: a good PDF of {left} pages ({pdf_pages(saved)})")
        check(rotation_of(saved, 1) == 90 and text_of(saved, left) == f"Manual page {last}",
              f"{tool}: page 1 turned, the last page is page {last} ({rotation_of(saved, 1)}, {text_of(saved, left)!r})")
        return
    if tool == "delete-pages":
        g.delete(2)
        g.click(".organizer-sticky-footer .btn-primary")
        saved = g.download("deleted.pdf")
        check(pdf_pages(saved) == left - 1 and qpdf_ok(saved), f"delete pages: a good PDF of {left - 1} pages ({pdf_pages(saved)})")
        check([text_of(saved, 1), text_of(saved, 2)] == ["Manual page 1", "Manual page 3"], "delete pages: page 2 is gone")
        return
    if tool == "crop-pdf":
        # A box drawn on the page by pointer, applied to every remaining page.
        g.js("""
          const wrap = document.querySelector('.crop-canvas-wrapper');
          const r = wrap.getBoundingClientRect();
          const at = (type, fx, fy) => wrap.dispatchEvent(new PointerEvent(type, { bubbles: true, pointerId: 1, isPrimary: true,
            clientX: r.left + r.width * fx, clientY: r.top + r.height * fy, button: 0, buttons: type === 'pointerup' ? 0 : 1 }));
          at('pointerdown', 0.1, 0.1); at('pointermove', 0.5, 0.5); at('pointermove', 0.9, 0.6); at('pointerup', 0.9, 0.6);
          done(true)""")
        g.wait("done(!!document.querySelector('.crop-box-rect'))", True, STEP_SECONDS)
        g.click('input[name="crop-scope"]:not(:checked)')
        g.click(".crop-cta-btn")
        saved = g.download("crop.pdf", ".result-primary-actions .btn-primary")
        boxes = subprocess.run(["pdfinfo", "-box", "-f", str(left), "-l", str(left), saved], capture_output=True, text=True).stdout
        crop = [line for line in boxes.splitlines() if "CropBox" in line]
        media = [line for line in boxes.splitlines() if "MediaBox" in line]
        check(pdf_pages(saved) == left and qpdf_ok(saved), f"crop: a good PDF of {left} pages ({pdf_pages(saved)})")
        check(bool(crop) and bool(media) and crop[0].split()[2:] != media[0].split()[2:],
              f"crop: the last page carries the drawn crop box ({crop})")


def grid_case(opts, tool, path, pages):
    """One grid on one file."""
    with ProgramRun(f"zarvo-grids-{tool}-") as run:
        run.save_each()
        drv = run.start(opts)
        drv.wait_loaded()
        g = Grids(run, drv, tool)
        try:
            warm_up(g, os.path.dirname(path))
            started = time.monotonic()
            if load(g, path, pages):
                print(f"     {tool}, {pages} pages: first card after {time.monotonic() - started:.1f} s", flush=True)
                g.stall("loading")
                walk(g, pages)
                g.stall("scrolling and deleting")
                if pages <= MANUAL_PAGES:
                    make_output(g, pages, click_rightmost(g))
                    g.stall("making the output")
            peak = g.peak()
            print(f"     stalls over 0.5 s, [seconds after the hand-over, ms]: {g.js('done(window.__stall && window.__stall.long)')}")
            print(f"     {tool}, {pages} pages: web process peak {peak:.0f} MiB, longest stalls {g.stalls} ms; "
                  f"load average {os.getloadavg()[0]:.1f}", flush=True)
            check(None not in g.stalls.values(), f"{tool}, {pages} pages: the page answers after each step")
            if pages > MANUAL_PAGES:
                check(peak < WEB_PROCESS_BOUND_MIB, f"{tool}, {pages} pages: the web process stays below {WEB_PROCESS_BOUND_MIB} MiB ({peak:.0f})")
        finally:
            run.stop_program(g.program)


def png(width, height, rgb):
    """A plain RGB PNG of one colour."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    row = b"\x00" + bytes(rgb) * width
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


# The scrolling strips and lists whose cards have a delete or remove button:
# the tool, its cards, their button, the scrolling area, and the window's size
# when not the one it opens at (crop's strip runs across the page in the
# smallest window).
CROP_STRIP = dict(tool="crop-pdf", card=".crop-thumb-item", button=".crop-thumb-delete-btn", scroller=".crop-thumbnails-list")
STRIPS = [
    dict(CROP_STRIP, pages=6),
    dict(tool="image-to-pdf", card=".image-thumb-card", button=".thumb-remove-btn", scroller=".images-thumb-grid"),
    dict(CROP_STRIP, pages=20, window=(900, 600)),
]


def strip_clicks(opts, folder):
    """In each strip that scrolls, the button of the last card of its first row that is wholly in view pressed at
    its centre by a real click, twice."""
    pictures = [(f"picture-{i:02}.png", png(120, 90, (40 + 7 * i, 90, 160)), "image/png") for i in range(30)]
    for strip in STRIPS:
        tool, window = strip["tool"], strip.get("window")
        name = f"{tool} at {window[0]} x {window[1]}" if window else tool
        with ProgramRun(f"zarvo-strip-{tool}-") as run:
            drv = run.start(opts)
            drv.wait_loaded()
            g = Grids(run, drv, tool)
            try:
                check(g.open_tool(), f"{name}: the screen opens")
                if window:
                    wid = wait_until(lambda: xdo("search", "--onlyvisible", "--name", "Zarvo PDF").split("\n")[0], bool, 60)
                    xdo("windowsize", wid, *window)
                    size = g.wait("done([innerWidth, innerHeight])", list(window), 60)
                    geometry = xdo("getwindowgeometry", wid).replace("\n", " ")
                    check(size == list(window), f"{name}: the window takes the size (the page: {size}; window {wid}: {geometry})")
                if tool == "crop-pdf":
                    path = os.path.join(folder, f"pages-{strip['pages']}.pdf")
                    manual_pdf(path, strip["pages"])
                    g.hand_over([(os.path.basename(path), open(path, "rb").read(), "application/pdf")])
                else:
                    g.hand_over(pictures)
                count = lambda: g.js("done(document.querySelectorAll(args[0]).length)", strip["card"])
                total = wait_until(count, lambda n: (n or 0) > 0, LOAD_SECONDS, 0.5) or 0
                scrolls = g.wait("""const a = document.querySelector(args[0]);
                  done(!!a && (a.scrollHeight > a.clientHeight || a.scrollWidth > a.clientWidth))""", True, 60, strip["scroller"])
                check(scrolls, f"{name}: {total} cards make the strip scroll")
                for turn in range(2):
                    found = g.js("""
                      const view = document.querySelector(args[2]).getBoundingClientRect();
                      const inView = (r) => r.left >= view.left && r.right <= view.right && r.top >= view.top && r.bottom <= view.bottom;
                      const cards = [...document.querySelectorAll(args[0])].filter((c) => inView(c.getBoundingClientRect()));
                      const top = cards[0].getBoundingClientRect().top;
                      const row = cards.filter((c) => Math.abs(c.getBoundingClientRect().top - top) < 2);
                      const card = row[row.length - 1], b = card.querySelector(args[1]).getBoundingClientRect();
                      const c = card.getBoundingClientRect();
                      done({ card: [c.left + c.width / 2, c.top + c.height / 2], button: [b.left + b.width / 2, b.top + b.height / 2] });""",
                                 strip["card"], strip["button"], strip["scroller"])
                    origin = window_origin()
                    # A card's button may show only while the pointer is over the card.
                    point_at(g, origin, found["card"], strip["card"])
                    point_at(g, origin, found["button"], strip["button"])
                    xdo("click", 1)
                    after = wait_until(count, total - 1 - turn, 30, 0.5)
                    check(after == total - 1 - turn,
                          f"{name}: a real click at the centre of the delete button of the first row's last card in view removes it "
                          f"({after} of {total})")
            finally:
                run.stop_program(g.program)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True)
    ap.add_argument("--only", choices=list(GRIDS) + ["strips"])
    ap.add_argument("--sizes", default=f"{MANUAL_PAGES},{MANY_PAGES}", help="page counts to try, comma-separated")
    opts = ap.parse_args()
    opts.program = os.path.abspath(opts.program)
    folder = tempfile.mkdtemp(prefix="zarvo-grids-")
    if opts.only in (None, "strips"):
        strip_clicks(opts, folder)
    if opts.only == "strips":
        return exit_code()
    files = {}
    for pages in (int(s) for s in opts.sizes.split(",")):
        path = os.path.join(folder, f"pages-{pages}.pdf")
        (manual_pdf if pages <= MANUAL_PAGES else many_pages_pdf)(path, pages)
        files[pages] = path
        print(f"     {pages}-page PDF: {os.path.getsize(path) >> 10} KiB", flush=True)
    for tool in GRIDS:
        if opts.only not in (None, tool):
            continue
        for pages, path in sorted(files.items()):
            grid_case(opts, tool, path, pages)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
