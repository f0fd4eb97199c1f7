#!/usr/bin/env python3
"""Pictures of a person's PDFs in the real program (a test build), drawn or
told, never dropped in silence or drawn black; the files are made here:
  A. pictures of 150 million pixels and more, each beside its ordinary twin
     (gray and RGB Flate, CCITT G4 written by ghostscript and libtiff, JPEGs
     written by ghostscript, 40000 x 40000 RGB on page 2 of 3): each page is
     drawn as pdftoppm draws it (mean difference small) or shows its message,
     in the reader and in PDF to PNG, which fails naming the page; the
     hostile twins (a picture whose data unpacks beyond what it declares, one
     declaring far more than any picture may, a JPEG declaring more than a
     picture read whole may whose data is cut short) are still stopped;
  B. damaged Flate pictures (wrong checksum, data cut short; with and without
     a PNG predictor; above and below the largest canvas) beside their intact
     twins: drawn as pdftoppm draws the data that is there, never black;
  C. a text PDF whose page 2 is a Flate bomb: every other page's thumbnail
     is drawn, page 2's says it is unavailable.

Run: xvfb-run -a -s "-screen 0 1600x1000x24" python3 reader_pictures_e2e.py --program zarvo-pdf \
       --driver WebKitWebDriver [--only large|damaged|thumbnails]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e_support"))
sys.path.insert(0, HERE)
from webdriver_session import ProgramRun, check, exit_code, private_env, wait_file, wait_until  # noqa: E402
from reader_huge_input_e2e import (WEB_PROCESS_BOUND_MIB, Reader, memory_mib, peak_while, stream,  # noqa: E402
                                   web_processes, write_pdf)
from reader_pdf_streams_e2e import (CANVAS_GRID, CONVERT, DOWNLOAD, GRID, HELVETICA, MEAN_DIFFERENCE_MAX,  # noqa: E402
                                    PAGE_TEXT, STATUS, give_file, grid_of_file, mean_difference, packed_zeros,
                                    wait_page)

# A0 in points, and its size in pixels at 400 dots per inch.
A0 = (2384, 3370)
A0_400 = (13244, 18724)
SQUARE = (800, 800)

COLOURS = [(200, 40, 40), (40, 160, 60), (30, 60, 190), (230, 200, 40), (120, 40, 160), (40, 180, 190),
           (250, 250, 250), (20, 20, 20), (220, 120, 30)]


def block_row(width, band, comps):
    """One row of horizontal band `band`: six blocks of colour (or of gray, for one component)."""
    row = bytearray()
    for column in range(6):
        colour = COLOURS[(band * 5 + column * 2) % len(COLOURS)]
        sample = bytes(colour) if comps == 3 else bytes([sum(colour) // 3])
        row += sample * (width * (column + 1) // 6 - width * column // 6)
    return bytes(row)


def adler32_combine(first, second, second_length):
    base = 65521
    rem = second_length % base
    sum1 = first & 0xffff
    sum2 = rem * sum1 % base
    sum1 += (second & 0xffff) + base - 1
    sum2 += ((first >> 16) & 0xffff) + ((second >> 16) & 0xffff) + base - rem
    return (sum1 % base) | ((sum2 % base) << 16)


def packed_rows(rows_of_band, height, bands=8):
    """Flate data of `height` rows, row y being rows_of_band[y * bands // height]. Each
    run of equal rows is packed once, in pieces of a few MiB that start afresh and end
    on a byte (a full flush), so that the pieces can be repeated: what a picture of
    gigabytes costs to make is what its distinct rows cost."""
    parts = [b"\x78\x01"]
    adler = 1
    for band in range(bands):
        row = rows_of_band[band]
        count = (band + 1) * height // bands - band * height // bands
        per_piece = max(1, (4 << 20) // len(row))
        for rows in sorted({per_piece, count % per_piece} - {0}, reverse=True):
            repeats = count // per_piece if rows == per_piece else 1
            data = row * rows
            packer = zlib.compressobj(6, zlib.DEFLATED, -15)
            piece = packer.compress(data) + packer.flush(zlib.Z_FULL_FLUSH)
            piece_adler = zlib.adler32(data)
            for _ in range(repeats):
                parts.append(piece)
                adler = adler32_combine(adler, piece_adler, len(data))
    parts.append(zlib.compressobj(6, zlib.DEFLATED, -15).flush())
    parts.append(adler.to_bytes(4, "big"))
    return b"".join(parts)


def flate_picture(width, height, comps, predictor=False):
    """Blocks packed with Flate; through a PNG predictor (each row tagged None, as many
    PNG writers leave rows of one colour) when asked."""
    tag = b"\x00" if predictor else b""
    data = packed_rows([tag + block_row(width, band, comps) for band in range(8)], height)
    space = b"/DeviceRGB" if comps == 3 else b"/DeviceGray"
    extra = b" /DecodeParms << /Predictor 15 /Colors %d /Columns %d >>" % (comps, width) if predictor else b""
    return stream(data, b" /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace %s /BitsPerComponent 8"
                        b" /Filter /FlateDecode%s" % (width, height, space, extra))


def picture_pages(path, pages):
    """A PDF of pages, each (box in points, picture object or None, caption): the picture over
    the whole box under a line of text."""
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Count %d /Kids [%s] >>" % (len(pages), b" ".join(b"%d 0 R" % (4 + 3 * k) for k in range(len(pages)))),
               HELVETICA]
    for k, (box, picture, caption) in enumerate(pages):
        page = 4 + 3 * k
        size = max(12, box[0] // 20)
        draw = b"q %d 0 0 %d 0 0 cm /Im0 Do Q " % box if picture else PAGE_TEXT + b" "
        content = draw + b"BT /F1 %d Tf %d %d Td (%s) Tj ET" % (size, box[0] // 10, box[1] - 2 * size, caption)
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Contents %d 0 R"
                       b" /Resources << /Font << /F1 3 0 R >> /XObject << /Im0 %d 0 R >> >> >>" % (box[0], box[1], page + 1, page + 2))
        objects.append(stream(content))
        objects.append(picture or stream(b"", b" /Type /XObject /Subtype /Form /BBox [0 0 1 1]"))
    write_pdf(path, objects)


def ghostscript(device, size, dpi, drawing, out):
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", f"-sDEVICE={device}", "-g%dx%d" % size,
                    f"-r{dpi}", f"-sOutputFile={out}", "-c", drawing + " showpage"], check=True, capture_output=True)


# Blocks in ghostscript's own drawing of the same kind of picture (in points at 400 dpi: pixels x 72 / 400);
# for one bit a pixel black and white only, since a dithered gray compares by its pattern, not its tone.
GS_BLOCKS = " ".join(f"{k % 2} setgray {k % 6 * 397} {k // 6 * 842} 397 842 rectfill" for k in range(24))
GS_COLOUR_BLOCKS = " ".join(f"{(k * 37 % 100) / 100} {(k * 61 % 100) / 100} {(k * 13 % 100) / 100} setrgbcolor"
                            f" {k % 6 * 397} {k // 6 * 842} 397 842 rectfill" for k in range(24))


def g4_pdf(path, folder):
    """An A0 page at 400 dpi packed CCITT G4: ghostscript draws it, libtiff's tiff2pdf embeds it."""
    tiff = os.path.join(folder, "a0-g4.tif")
    ghostscript("tiffg4", A0_400, 400, GS_BLOCKS, tiff)
    subprocess.run(["tiffcp", "-s", "-r", str(A0_400[1]), "-c", "g4", tiff, tiff + ".one"], check=True)
    subprocess.run(["tiff2pdf", "-o", path, tiff + ".one"], check=True, capture_output=True)


def jpeg_picture(folder, name, size, gray, cut_short=False):
    """A JPEG written by ghostscript, as a picture object; cut short (three fifths of it kept) when asked."""
    out = os.path.join(folder, name)
    if not os.path.exists(out):
        ghostscript("jpeggray" if gray else "jpeg", size, 400, GS_COLOUR_BLOCKS, out)
    with open(out, "rb") as f:
        data = f.read()
    if cut_short:
        data = data[:len(data) * 3 // 5]
    return stream(data, b" /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace %s /BitsPerComponent 8"
                        b" /Filter /DCTDecode" % (size[0], size[1], b"/DeviceGray" if gray else b"/DeviceRGB"))


def bomb_picture(width, height, mebibytes):
    """An RGB picture declaring width x height whose data unpacks to `mebibytes` MiB of zeros."""
    return stream(packed_rows([bytes(1 << 20)], mebibytes, bands=1),
                  b" /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceRGB /BitsPerComponent 8"
                  b" /Filter /FlateDecode" % (width, height))


TOLD_TOO_LARGE = "declares more than"
TOLD_OVERFLOW = "unpacks to more than its own size declares"
# A picture the library leaves out (the page is drawn without it, and not black).
LEFT_OUT = "left out"


def pdftoppm_page_grid(pdf, page, width, height, folder):
    base = os.path.join(folder, "reference")
    subprocess.run(["pdftoppm", "-png", "-singlefile", "-f", str(page), "-l", str(page), "-scale-to-x", str(width),
                    "-scale-to-y", str(height), pdf, base], check=True, capture_output=True)
    return grid_of_file(base + ".png", "pdftoppm drawing")


# A thumbnail card's state: drawn, error (its placeholder says so) or waiting.
CARD_STATE = """
const cardState = (card) => {
  const img = card.querySelector('img');
  const placeholder = card.querySelector('.pdf-thumbnail-placeholder');
  return img && img.complete && img.naturalWidth > 0 ? 'drawn' : placeholder && placeholder.classList.contains('error') ? 'error' : 'waiting';
};
"""

# What each sheet and thumbnail of the reader holds, for a check that found a page undrawn.
READER_STATE = CARD_STATE + """
const sheets = [...document.querySelectorAll('[id^=quillo-page-]')].map((sheet) => {
  const canvas = sheet.querySelector('canvas');
  return sheet.id.slice(12) + ':' + (canvas ? canvas.width + 'x' + canvas.height : 'no canvas');
});
const thumbs = [...document.querySelectorAll('.quillo-thumb-card')].map(cardState);
const status = document.querySelector('.quillo-status-page-indicator');
done({status: status && status.textContent, scrollTop: document.querySelector('.quillo-reader-stage')?.scrollTop, sheets, thumbs});
"""


def scroll_to(drv, page):
    drv.run(f"document.querySelector('#quillo-page-{page}')?.scrollIntoView(); done(true)")


def pages_in_reader(opts, folder, pdf, expected, name, seconds=None):
    """Each page in turn: drawn as pdftoppm draws it, or showing a message holding the text expected
    (within `seconds` a page, a hang guard)."""
    seconds = seconds or opts.seconds
    drv = Reader(opts.driver, opts.program, [pdf], private_env(os.path.join(folder, name)), timeout=120)
    try:
        check(wait_page(drv, opts.seconds), "the program's page loads")
        web = lambda: web_processes(drv.program_pid())
        peak = 0
        for page, (what, told) in enumerate(expected, 1):
            scroll_to(drv, page)
            started = time.monotonic()
            shown = lambda: drv.page_error(page) is not None or (drv.painted(page) or 0) > 0
            _, seen = peak_while(web, seconds, lambda: scroll_to(drv, page) or shown())
            peak = max(peak, seen)
            # Which page took the web process to its peak, should the bound below be passed.
            print(f"     {what}: web process peak {peak:.0f} MiB once page {page} was shown", flush=True)
            error = drv.page_error(page)
            if told == LEFT_OUT:
                check(error is None, f"{what}: page {page} draws without a message ({error})")
                grid = drv.run(CANVAS_GRID, page, *GRID)
                mean = sum(grid["rgb"]) / len(grid["rgb"]) if grid else 0
                print(f"     {what}: left out as the library leaves it, page mean {mean:.0f}", flush=True)
                check(mean > 200, f"{what}: the page is not drawn black (mean {mean:.0f})")
                continue
            if told:
                check(error is not None and told in error, f"{what}: page {page} shows its message ({error})")
                print(f"     {what}: told in {time.monotonic() - started:.0f} s ({error})", flush=True)
                continue
            check(error is None, f"{what}: page {page} draws without a message ({error})")
            grid = drv.run(CANVAS_GRID, page, *GRID)
            check(grid is not None, f"{what}: page {page} has a canvas")
            if grid is None:
                print(f"     page {page} not drawn; what the reader shows: {drv.run(READER_STATE)}", flush=True)
            if grid:
                difference = mean_difference(bytes(grid["rgb"]), pdftoppm_page_grid(pdf, page, grid["width"], grid["height"], folder))
                print(f"     {what}: drawn in {time.monotonic() - started:.0f} s, {grid['width']}x{grid['height']},"
                      f" mean difference {difference:.1f}", flush=True)
                check(difference <= MEAN_DIFFERENCE_MAX, f"{what}: drawn as pdftoppm draws it (mean difference {difference:.1f})")
        check(drv.answers(), f"{name}: the page answers")
        peak = max([peak] + [memory_mib(p, "VmHWM") for p in web()])
        print(f"     {name} in the reader: web process peak {peak:.0f} MiB; load {os.getloadavg()[0]:.1f}", flush=True)
        check(peak < WEB_PROCESS_BOUND_MIB, f"{name}: the web process stays below {WEB_PROCESS_BOUND_MIB} MiB ({peak:.0f})")
    finally:
        drv.close()


def to_png(opts, folder, pdf, what, told):
    """PDF to PNG of a one-page PDF: the PNG as pdftoppm draws the page, or a failure naming page 1."""
    with ProgramRun("zarvo-pictures-png-") as program:
        saved = program.save_to("picture.png")
        driver = program.start(opts, [])
        check(wait_page(driver, opts.seconds), "the program's page loads")
        check(give_file(driver, "/pdf-to-png", pdf), f"{what}: PDF to PNG takes the file")
        check(driver.wait_for(CONVERT, timeout=120) is True, f"{what}: PDF to PNG starts converting")
        if told:
            wait_until(lambda: driver.run(STATUS) is not None or driver.run(DOWNLOAD) is not None, True, opts.seconds)
            status = driver.run(STATUS)
            check(status is not None and told in status and ("Page 1" in status or "Trang 1" in status),
                  f"{what}: PDF to PNG fails naming the page ({status!r})")
            print(f"     {what} to PNG: {status}", flush=True)
            return
        answer = wait_until(lambda: driver.run(DOWNLOAD), True, opts.seconds)
        check(answer is True and wait_file(saved, 60), f"{what}: the PNG is made and saved ({answer})")
        if os.path.exists(saved):
            size = subprocess.run(["identify", "-format", "%w %h", saved], capture_output=True, text=True).stdout.split()
            width, height = int(size[0]), int(size[1])
            difference = mean_difference(grid_of_file(saved, "saved PNG"), pdftoppm_page_grid(pdf, 1, width, height, folder))
            print(f"     {what} to PNG {width}x{height}: mean difference {difference:.1f}", flush=True)
            check(difference <= MEAN_DIFFERENCE_MAX, f"{what}: PDF to PNG draws it as pdftoppm does ({difference:.1f})")


def large(opts, folder):
    made = time.monotonic()
    path = lambda name: os.path.join(folder, name)
    # name, page box, picture, what the page shows (None: drawn; else a text of its message)
    cases = [
        ("gray Flate 12300 x 12300 (151.3 Mpx)", SQUARE, flate_picture(12300, 12300, 1), None),
        ("A0 at 400 dpi, gray Flate", A0, flate_picture(*A0_400, 1), None),
        ("A0 at 400 dpi, RGB Flate through a PNG predictor", A0, flate_picture(*A0_400, 3, predictor=True), None),
        ("A0 at 400 dpi, gray JPEG", A0, jpeg_picture(folder, "a0-gray.jpg", A0_400, True), None),
        ("A0 at 400 dpi, RGB JPEG", A0, jpeg_picture(folder, "a0-rgb.jpg", A0_400, False), None),
        ("A0 at 400 dpi, RGB JPEG cut short", A0, jpeg_picture(folder, "a0-rgb.jpg", A0_400, False, cut_short=True), TOLD_TOO_LARGE),
        ("a bomb: 16000 x 16000 RGB unpacking to 1 GiB", SQUARE, bomb_picture(16000, 16000, 1024), TOLD_OVERFLOW),
        ("declaring 1,000,000 x 1,000,000 RGB", SQUARE, bomb_picture(1_000_000, 1_000_000, 1), TOLD_TOO_LARGE),
    ]
    picture_pages(path("large.pdf"), [(box, picture, b"Picture %d" % k) for k, (_, box, picture, _) in enumerate(cases, 1)])
    giant = (40000, 40000)
    packed = packed_rows([block_row(giant[0], band, 3) for band in range(8)], giant[1])
    picture_pages(path("giant.pdf"), [(SQUARE, None, b"Page one"),
                                      (SQUARE, stream(packed, b" /Type /XObject /Subtype /Image /Width %d /Height %d"
                                                              b" /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode" % giant),
                                       b"40000 x 40000"),
                                      (SQUARE, None, b"Page three")])
    g4_pdf(path("a0-g4.pdf"), folder)
    picture_pages(path("square.pdf"), [(SQUARE, cases[0][2], b"Picture")])
    picture_pages(path("a0-jpeg.pdf"), [(A0, cases[4][2], b"Picture")])
    picture_pages(path("a0-jpeg-cut.pdf"), [(A0, cases[5][2], b"Picture")])
    print(f"     large pictures made in {time.monotonic() - made:.0f} s: "
          + ", ".join(f"{n} {os.path.getsize(path(n)) >> 20} MiB" for n in ("large.pdf", "giant.pdf", "a0-g4.pdf")), flush=True)
    # A hang guard: at load 19-60 no page of these took more than 20 s.
    pages_in_reader(opts, folder, path("large.pdf"), [(name, told) for name, _, _, told in cases], "large")
    pages_in_reader(opts, folder, path("a0-g4.pdf"), [("A0 at 400 dpi, CCITT G4 (ghostscript, tiff2pdf)", None)], "g4")
    pages_in_reader(opts, folder, path("giant.pdf"), [("page 1 before the 40000 x 40000 picture", None),
                                                      ("40000 x 40000 RGB Flate", None), ("page 3 after it", None)], "giant",
                    # 4.5 GiB to unpack, for the page and for its thumbnail: 25 s at load 23.
                    seconds=opts.seconds * 3)
    to_png(opts, folder, path("square.pdf"), "gray Flate 12300 x 12300", None)
    to_png(opts, folder, path("a0-jpeg.pdf"), "A0 at 400 dpi, RGB JPEG", None)
    to_png(opts, folder, path("a0-jpeg-cut.pdf"), "A0 at 400 dpi, RGB JPEG cut short", TOLD_TOO_LARGE)


def damaged_picture(width, height, predictor, damage):
    """An RGB Flate picture of blocks (through a PNG predictor, each row Up from the one
    above, when asked), damaged as named."""
    rows = [block_row(width, band, 3) for band in range(8)]
    packer = zlib.compressobj(6)
    same = b"\x02" + bytes(len(rows[0]))
    parts, above = [], bytes(len(rows[0]))
    for y in range(height):
        row = rows[y * 8 // height]
        if predictor:
            row = same if row is above else b"\x02" + bytes((a - b) & 255 for a, b in zip(row, above))
            above = rows[y * 8 // height]
        parts.append(packer.compress(row))
    data = b"".join(parts) + packer.flush()
    if damage == "wrong checksum":
        data = data[:-4] + bytes(b ^ 0x5a for b in data[-4:])
    elif damage == "cut short":
        data = data[:len(data) * 3 // 5]
    parms = b" /DecodeParms << /Predictor 15 /Colors 3 /Columns %d >>" % width if predictor else b""
    return stream(data, b" /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceRGB"
                        b" /BitsPerComponent 8 /Filter /FlateDecode%s" % (width, height, parms))


def damaged(opts, folder):
    cases = []
    for width, height in ((5000, 4000), (4000, 3000)):
        for predictor in (True, False):
            for damage in ("intact", "wrong checksum", "cut short"):
                name = f"{width} x {height}{' through a predictor' if predictor else ''}, {damage}"
                cases.append((name, damaged_picture(width, height, predictor, damage)))
    pdf = os.path.join(folder, "damaged.pdf")
    picture_pages(pdf, [((500, 400), picture, b"Picture %d" % k) for k, (_, picture) in enumerate(cases, 1)])
    # A picture smaller than the canvas whose data is cut short is left out by
    # the library's own inflater (pdftoppm draws the rows that are there).
    expected = [(name, LEFT_OUT if "4000 x 3000" in name and "cut short" in name else None) for name, _ in cases]
    pages_in_reader(opts, folder, pdf, expected, "damaged")
    one = os.path.join(folder, "damaged-one.pdf")
    picture_pages(one, [((500, 400), cases[1][1], b"Picture")])
    to_png(opts, folder, one, cases[1][0], None)


THUMBNAIL = CARD_STATE + """
const page = arguments[0];
const card = document.querySelectorAll('.quillo-thumb-card')[page - 1];
if (!card) { done(null); return; }
card.scrollIntoView({ block: 'nearest' });
done(cardState(card));
"""


def thumbnails(opts, folder):
    """Six text pages, page 2 a Flate bomb: each thumbnail but page 2's is drawn."""
    pdf = os.path.join(folder, "bomb-thumbnails.pdf")
    bomb = packed_zeros(1024)
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Count 6 /Kids [%s] >>" % b" ".join(b"%d 0 R" % (6 + k) for k in range(6)),
               stream(PAGE_TEXT), HELVETICA, stream(bomb, b" /Filter /FlateDecode")]
    for k in range(6):
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents %d 0 R"
                       b" /Resources << /Font << /F1 4 0 R >> >> >>" % (5 if k == 1 else 3))
    write_pdf(pdf, objects)
    drv = Reader(opts.driver, opts.program, [pdf], private_env(os.path.join(folder, "thumbnails")), timeout=120)
    try:
        check(wait_page(drv, opts.seconds), "the program's page loads")
        started = time.monotonic()
        for page in range(1, 7):
            state = wait_until(lambda: drv.run(THUMBNAIL, page), "error" if page == 2 else "drawn", opts.seconds * 2, interval=1)
            print(f"     thumbnail of page {page}: {state} after {time.monotonic() - started:.0f} s", flush=True)
            check(state == ("error" if page == 2 else "drawn"), f"the thumbnail of page {page} is {'unavailable' if page == 2 else 'drawn'} ({state})")
        check(drv.answers(), "the page answers")
    finally:
        drv.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True)
    # A bound for a hang, not a speed target: how long a busy machine may take.
    ap.add_argument("--seconds", type=float, default=300, help="how long a page (or its message) may take")
    ap.add_argument("--only", choices=["large", "damaged", "thumbnails"])
    opts = ap.parse_args()
    opts.program = os.path.abspath(opts.program)
    folder = tempfile.mkdtemp(prefix="zarvo-pictures-")
    for part, run in (("large", large), ("damaged", damaged), ("thumbnails", thumbnails)):
        if opts.only in (None, part):
            run(opts, folder)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
