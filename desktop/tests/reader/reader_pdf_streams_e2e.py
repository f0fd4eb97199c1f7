#!/usr/bin/env python3
"""PDF streams at and beyond their limits in the real program (a test build),
the files made here:
  A. an A0 poster at 300 dpi: one 9933 x 14043 RGB Flate picture (399 MiB
     unpacked, small on disk) under a line of text. It draws in the reader and
     in PDF to PNG like pdftoppm draws it (mean difference small), with the
     web process within the reader's bound and the page answering;
  B. page trees whose counts lie (a branch claiming a billion pages, a
     branch holding itself) open as the pages they hold, painted and
     answering, beside an honest tree in branches;
  C. Flate bombs in a form, a picture and a font, each on a page between
     ordinary pages (the last one's text in an ordinary embedded font): each
     bomb's page shows its message, the ordinary pages are drawn, and the web
     process stays within the reader's bound; PDF to text of the form bomb
     names the page and the limit.

Run: xvfb-run -a -s "-screen 0 1600x1000x24" python3 reader_pdf_streams_e2e.py --program zarvo-pdf \
       --driver WebKitWebDriver
"""
import argparse
import base64
import os
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e_support"))
sys.path.insert(0, HERE)
from webdriver_session import (OPEN_FILE, ProgramRun, check, exit_code, private_env, wait_file,  # noqa: E402
                               wait_until, with_args)
from process_memory import web_processes  # noqa: E402
from reader_huge_input_e2e import Reader, check_peak, page_of, peak_while, stream, write_pdf  # noqa: E402

POSTER_WIDTH, POSTER_HEIGHT = 9933, 14043
# A0 in points.
A0 = (2384, 3370)
# The comparison grid: pictures are shrunk to this many cells before they are compared.
GRID = (48, 68)
# Mean difference per channel (0-255) a drawing may have from pdftoppm's on the grid.
MEAN_DIFFERENCE_MAX = 12

# Colours of the poster's blocks: a block every 1/6 of the width and 1/8 of the height.
COLOURS = [(200, 40, 40), (40, 160, 60), (30, 60, 190), (230, 200, 40), (120, 40, 160), (40, 180, 190),
           (250, 250, 250), (20, 20, 20), (220, 120, 30)]


def poster_row(band):
    """One row of the poster in horizontal band `band`: six blocks of colour."""
    row = bytearray()
    for column in range(6):
        start = POSTER_WIDTH * column // 6
        end = POSTER_WIDTH * (column + 1) // 6
        row += bytes(COLOURS[(band * 5 + column * 2) % len(COLOURS)]) * (end - start)
    return bytes(row)


def poster_pdf(path):
    """The A0 poster: the picture over the whole page and a line of text above it."""
    packer = zlib.compressobj(6)
    rows = [poster_row(band) for band in range(8)]
    parts = []
    for y in range(POSTER_HEIGHT):
        parts.append(packer.compress(rows[y * 8 // POSTER_HEIGHT]))
    packed = b"".join(parts) + packer.flush()
    content = b"q %d 0 0 %d 0 0 cm /Im0 Do Q BT /F1 120 Tf 200 3200 Td (Zarvo poster) Tj ET" % A0
    picture = stream(packed, b" /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceRGB"
                             b" /BitsPerComponent 8 /Filter /FlateDecode" % (POSTER_WIDTH, POSTER_HEIGHT))
    write_pdf(path, [b"<< /Type /Catalog /Pages 2 0 R >>",
                     b"<< /Type /Pages /Count 1 /Kids [3 0 R] >>",
                     b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Contents 4 0 R"
                     b" /Resources << /XObject << /Im0 5 0 R >> /Font << /F1 6 0 R >> >> >>" % A0,
                     stream(content), picture,
                     b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"])


def grid_of_file(path, kind):
    """The picture (a PNG, or a PDF drawn by pdftoppm at `size`) shrunk to the grid, as RGB bytes."""
    out = subprocess.run(["convert", path, "-filter", "box", "-resize", "%dx%d!" % GRID, "-depth", "8", "rgb:-"],
                         capture_output=True, check=True).stdout
    check(len(out) == GRID[0] * GRID[1] * 3, f"the {kind} shrinks to the grid")
    return out


def pdftoppm_grid(pdf, width, height, folder):
    """pdftoppm's drawing of page 1 at width x height pixels, shrunk to the grid."""
    base = os.path.join(folder, "reference")
    subprocess.run(["pdftoppm", "-png", "-singlefile", "-scale-to-x", str(width), "-scale-to-y", str(height),
                    pdf, base], check=True, capture_output=True)
    return grid_of_file(base + ".png", "pdftoppm drawing")


def mean_difference(a, b):
    return sum(abs(x - y) for x, y in zip(a, b)) / max(1, len(a))


# The canvas of a page shrunk to the grid in the page (box-like smoothing), as a list of RGB values.
CANVAS_GRID = """
const [page, width, height] = arguments;
const c = document.querySelector('#quillo-page-' + page + ' canvas');
if (!c || !c.width) { done(null); return; }
const small = document.createElement('canvas');
small.width = width; small.height = height;
const g = small.getContext('2d');
g.imageSmoothingEnabled = true; g.imageSmoothingQuality = 'high';
g.drawImage(c, 0, 0, width, height);
const data = g.getImageData(0, 0, width, height).data;
const rgb = [];
for (let i = 0; i < data.length; i += 4) rgb.push(data[i], data[i + 1], data[i + 2]);
done({ rgb, width: c.width, height: c.height });
"""

GO = """
const path = arguments[0];
if (location.pathname !== path) location.href = path;
done(true);
"""

CONVERT = """
const button = document.querySelector('.single-tool-card .convert-primary-btn');
if (!button) { done(null); } else { button.click(); done(true); }
"""

STATUS = """
const status = document.querySelector('.status-alert');
done(status ? status.textContent : null);
"""

DOWNLOAD = """
const button = document.querySelector('.result-primary-actions .btn-primary');
const status = document.querySelector('.status-alert');
if (status) { done('status: ' + status.textContent); }
else if (!button) { done(null); } else { button.click(); done(true); }
"""


def wait_page(drv, seconds):
    """Waits until the page has loaded; a busy machine may keep the first scripts waiting."""
    def state():
        try:
            return drv.run("done(document.readyState)")
        except Exception:
            return None
    return wait_until(state, "complete", seconds, interval=1) == "complete"


def give_file(driver, route, path):
    """Opens the screen at `route` and hands it the file through its drop zone."""
    driver.run(GO, route)
    with open(path, "rb") as f:
        data = base64.b64encode(f.read()).decode("ascii")
    return driver.wait_for(with_args(OPEN_FILE, os.path.basename(path), data), timeout=60) is True


def poster_in_reader(opts, folder, pdf):
    drv = Reader(opts.driver, opts.program, [pdf], private_env(os.path.join(folder, "poster-reader")), timeout=120)
    try:
        check(wait_page(drv, opts.seconds), "the program's page loads")
        web = lambda: web_processes(drv.program_pid())
        painted, peak = peak_while(web, opts.seconds, lambda: (drv.painted(1) or 0) > 0 or drv.page_error(1) is not None)
        message = drv.page_error(1, wait=True)
        check(message is None, f"the poster's page draws without a message ({message})")
        check(painted and wait_until(lambda: (drv.painted(1) or 0) > 0, True, opts.seconds), "the poster's page is painted")
        shown = wait_until(lambda: drv.run(CANVAS_GRID, 1, *GRID), bool, opts.seconds)
        check(bool(shown), "the poster's drawing is read from the page")
        if shown:
            reference = pdftoppm_grid(pdf, shown["width"], shown["height"], folder)
            difference = mean_difference(bytes(shown["rgb"]), reference)
            print(f"     reader {shown['width']}x{shown['height']}: mean difference {difference:.1f}", flush=True)
            check(difference <= MEAN_DIFFERENCE_MAX,
                  f"the reader draws the poster as pdftoppm does (mean difference {difference:.1f})")
        check(drv.answers(), "the page answers")
        check_peak(web, peak, "poster in the reader")
    finally:
        drv.close()


def poster_to_png(opts, folder, pdf):
    with ProgramRun("zarvo-poster-png-") as program:
        saved = program.save_to("poster.png")
        driver = program.start(opts, [])
        check(wait_page(driver, opts.seconds), "the program's page loads")
        web = lambda: web_processes(driver.program_pid())
        check(give_file(driver, "/pdf-to-png", pdf), "PDF to PNG takes the poster")
        check(driver.wait_for(CONVERT, timeout=120) is True, "PDF to PNG starts converting")
        answer, peak = peak_while(web, opts.seconds, lambda: driver.run(DOWNLOAD))
        check(answer is True and wait_file(saved, 60), f"the PNG is made and saved ({answer})")
        if os.path.exists(saved):
            size = subprocess.run(["identify", "-format", "%w %h", saved], capture_output=True, text=True).stdout.split()
            width, height = int(size[0]), int(size[1])
            difference = mean_difference(grid_of_file(saved, "saved PNG"), pdftoppm_grid(pdf, width, height, folder))
            print(f"     PNG {width}x{height}: mean difference {difference:.1f}", flush=True)
            check(difference <= MEAN_DIFFERENCE_MAX,
                  f"PDF to PNG draws the poster as pdftoppm does (mean difference {difference:.1f})")
        check_peak(web, peak, "poster to PNG")


PAGE_TEXT = b"0 0.3 0.6 rg 60 600 475 180 re f BT /F1 48 Tf 90 480 Td (Pages) Tj ET"
HELVETICA = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"


def tree_pdf(path, root_count, branch_count, branch_kids):
    """Two pages (objects 4 and 5) under two branches: branch 7 claims `branch_count`
    pages and holds `branch_kids`, branch 6 holds page 5; the root claims `root_count`."""
    page = b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 595 842] /Contents 3 0 R /Resources << /Font << /F1 8 0 R >> >> >>"
    write_pdf(path, [b"<< /Type /Catalog /Pages 2 0 R >>",
                     b"<< /Type /Pages /Count %d /Kids [7 0 R 6 0 R] >>" % root_count,
                     stream(PAGE_TEXT), page % 7, page % 6,
                     b"<< /Type /Pages /Parent 2 0 R /Count 1 /Kids [5 0 R] >>",
                     b"<< /Type /Pages /Parent 2 0 R /Count %d /Kids [%s] >>" % (branch_count, branch_kids),
                     HELVETICA])


# name, root's count, branch's count, branch's kids, pages shown, the second page's state
TREES = [
    ("a branch claiming a billion pages", 1_000_000_001, 1_000_000_000, b"4 0 R", 2, "painted"),
    ("a branch holding itself", 1_000_000_000, 999_999_999, b"4 0 R 7 0 R", 2, "message"),
    ("an honest tree in branches", 2, 1, b"4 0 R", 2, "painted"),
]


def page_trees(opts, folder):
    for number, (name, root, branch, kids, pages, second) in enumerate(TREES):
        path = os.path.join(folder, f"tree-{number}.pdf")
        tree_pdf(path, root, branch, kids)
        drv = Reader(opts.driver, opts.program, [path], private_env(os.path.join(folder, f"tree-{number}")), timeout=120)
        try:
            check(wait_page(drv, opts.seconds), "the program's page loads")
            web = lambda: web_processes(drv.program_pid())
            shown, peak = peak_while(web, opts.seconds, lambda: (drv.painted(1) or 0) > 0)
            check(shown, f"{name}: page 1 is painted")
            status = wait_until(drv.status, lambda text: text in page_of(1, pages), opts.seconds)
            check(status in page_of(1, pages), f"{name}: the status bar counts the pages held ({status})")
            if second == "painted":
                check(wait_until(lambda: (drv.painted(2) or 0) > 0, True, opts.seconds), f"{name}: page 2 is painted")
            else:
                check(wait_until(lambda: drv.page_error(2) is not None, True, opts.seconds),
                      f"{name}: page 2 shows its message ({drv.page_error(2)})")
            check(drv.answers(), f"{name}: the page answers")
            check_peak(web, peak, name)
        finally:
            drv.close()


def packed_zeros(mebibytes):
    packer = zlib.compressobj(9)
    zeros = bytes(1 << 20)
    return b"".join(packer.compress(zeros) for _ in range(mebibytes)) + packer.flush()


# The bomb pages: page number, what holds the bomb, and the reader's message for it.
BOMBS = [
    (2, "a form", ("Page 2 could not be shown: its content unpacks to more than 256 MiB.",
                   "Không thể hiển thị trang 2: nội dung của trang khi giải nén vượt quá 256 MiB.")),
    (4, "a picture", ("Page 4 could not be shown: one of its pictures unpacks to more than its own size declares.",
                      "Không thể hiển thị trang 4: một hình ảnh trên trang khi giải nén vượt quá kích thước mà chính nó khai báo.")),
    (6, "a font", ("Page 6 could not be shown: its content unpacks to more than 256 MiB.",
                   "Không thể hiển thị trang 6: nội dung của trang khi giải nén vượt quá 256 MiB.")),
]
# The ordinary twin of the bomb in a font: page 7 draws its only ink, a word,
# in a TrueType font embedded (packed) in the file.
EMBEDDED_FONT = "/usr/share/fonts/truetype/croscore/Arimo-Regular.ttf"


def truetype(name, descriptor, file):
    return (b"<< /Type /Font /Subtype /TrueType /BaseFont /%s /FirstChar 32 /LastChar 126"
            b" /Encoding /WinAnsiEncoding /FontDescriptor %d 0 R >>" % (name, descriptor),
            b"<< /Type /FontDescriptor /FontName /%s /Flags 32 /FontBBox [0 0 1000 1000] /ItalicAngle 0"
            b" /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 %d 0 R >>" % (name, file))


def bombs_pdf(path):
    """Seven pages: 1, 3, 5 ordinary; 2 draws a form, 4 a 100 x 100 picture and 6
    text in a font, each of whose streams inflates to a gigabyte of zeros; 7 text
    in an ordinary embedded font."""
    bomb = packed_zeros(1024)
    with open(EMBEDDED_FONT, "rb") as f:
        font_file = f.read()
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Count 7 /Kids [%s] >>" % b" ".join(b"%d 0 R" % (10 + k) for k in range(7)),
               stream(PAGE_TEXT), HELVETICA,
               stream(b"/Fm0 Do"), stream(b"q 200 0 0 200 100 300 cm /Im0 Do Q"),
               stream(b"BT /F2 48 Tf 90 480 Td (Bomb) Tj ET"),
               stream(bomb, b" /Type /XObject /Subtype /Form /BBox [0 0 595 842] /Filter /FlateDecode"),
               stream(bomb, b" /Type /XObject /Subtype /Image /Width 100 /Height 100 /ColorSpace /DeviceRGB"
                            b" /BitsPerComponent 8 /Filter /FlateDecode")]
    resources = b"/Font << /F1 4 0 R /F2 17 0 R /F3 21 0 R >> /XObject << /Fm0 8 0 R /Im0 9 0 R >>"
    contents = [3, 5, 3, 6, 3, 7, 20]
    for k in range(7):
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents %d 0 R /Resources << %s >> >>"
                       % (contents[k], resources))
    objects += truetype(b"Bomb", 18, 19)
    objects.append(stream(bomb, b" /Filter /FlateDecode"))
    objects.append(stream(b"BT /F3 48 Tf 90 480 Td (Zarvo) Tj ET"))
    objects += truetype(b"Arimo", 22, 23)
    objects.append(stream(zlib.compress(font_file), b" /Length1 %d /Filter /FlateDecode" % len(font_file)))
    assert len(objects) == 23
    write_pdf(path, objects)


def bombs_in_reader(opts, folder, pdf, bombs, via=None):
    """Goes to each bomb's page in turn (after page `via`, when given) in one reader."""
    drv = Reader(opts.driver, opts.program, [pdf], private_env(os.path.join(folder, f"bombs-{bombs[0][0]}")), timeout=120)
    try:
        check(wait_page(drv, opts.seconds), "the program's page loads")
        web = lambda: web_processes(drv.program_pid())
        check(wait_until(lambda: (drv.painted(1) or 0) > 0, True, opts.seconds), "page 1 is painted")
        peak = 0
        if via:
            drv.run(f"document.querySelector('#quillo-page-{via}')?.scrollIntoView(); done(true)")
            check(wait_until(lambda: (drv.painted(via) or 0) > 0, True, opts.seconds), f"page {via} is painted")
        for page, what, message in bombs:
            drv.run(f"document.querySelector('#quillo-page-{page}')?.scrollIntoView(); done(true)")
            started = time.monotonic()
            told, seen = peak_while(web, opts.seconds, lambda: drv.page_error(page))
            peak = max(peak, seen)
            print(f"     bomb in {what}: told after {time.monotonic() - started:.0f} s, web process peak {seen:.0f} MiB"
                  f" (painted {drv.painted(page)})", flush=True)
            check(told in message, f"the page with a bomb in {what} says so ({told})")
            check(wait_until(lambda: (drv.painted(page + 1) or 0) > 0, True, opts.seconds),
                  f"page {page + 1}, after the bomb in {what}, is painted")
            after = drv.page_error(page + 1, wait=True)
            check(after is None, f"page {page + 1} draws without a message ({after})")
            check(drv.answers(), f"the page answers after the bomb in {what}")
        check_peak(web, peak, "bombs in the reader")
    finally:
        drv.close()


def bombs_to_text(opts, folder, pdf):
    with ProgramRun("zarvo-bombs-text-") as program:
        driver = program.start(opts, [])
        check(wait_page(driver, opts.seconds), "the program's page loads")
        web = lambda: web_processes(driver.program_pid())
        check(give_file(driver, "/pdf-to-text", pdf), "PDF to text takes the PDF with bombs")
        status, peak = peak_while(web, opts.seconds, lambda: driver.run(STATUS))
        check(bool(status) and "256 MiB" in status and ("Page 2" in status or "Trang 2" in status),
              f"PDF to text names the page and the limit ({status!r})")
        check_peak(web, peak, "bombs to text")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True)
    # A bound for a hang, not a speed target: how long a busy machine may take.
    ap.add_argument("--seconds", type=float, default=240, help="how long a page (or its message) may take")
    ap.add_argument("--only", choices=["poster", "trees", "bombs", "font"])
    opts = ap.parse_args()
    opts.program = os.path.abspath(opts.program)
    folder = tempfile.mkdtemp(prefix="zarvo-pdf-streams-")
    if opts.only in (None, "poster"):
        poster = os.path.join(folder, "poster.pdf")
        poster_pdf(poster)
        print(f"     poster: {os.path.getsize(poster) >> 10} KiB", flush=True)
        poster_in_reader(opts, folder, poster)
        poster_to_png(opts, folder, poster)
    if opts.only in (None, "trees"):
        page_trees(opts, folder)
    if opts.only in (None, "bombs"):
        bombs = os.path.join(folder, "bombs.pdf")
        bombs_pdf(bombs)
        # Each reader holds a gigabyte bomb or two: the bombs in a form and a
        # picture in one, the bomb in a font (reached past page 5, from where
        # it is drawn ahead) in another.
        bombs_in_reader(opts, folder, bombs, BOMBS[:2])
        bombs_in_reader(opts, folder, bombs, BOMBS[2:], via=5)
        bombs_to_text(opts, folder, bombs)
    if opts.only == "font":
        bombs = os.path.join(folder, "bombs.pdf")
        bombs_pdf(bombs)
        bombs_in_reader(opts, folder, bombs, BOMBS[2:], via=5)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
