#!/usr/bin/env python3
"""SVG to PDF in the real program (a test build) through WebKitWebDriver under
a display, one table of files converted one after another in one window:

- hostile pictures (nested entities; "<use>" bombs with their references
  written every way the web view reads them, character references of more
  than eight digits among them; style sheets written under a prefix, as an
  instruction, with escapes or a comment, or matching every element under a
  namespace prefix, painting a costly pattern; presentation attributes
  naming a costly pattern or mask in capitals or with an escape; bombs
  embedded as data addresses or inside a foreign object's image; embedded
  pictures of 400 million pixels, or of four million drawn by 400 uses;
  filters of 20,000 octaves or a 60 x 60 kernel; one path of ten million
  segments; a million rectangles) end with the screen's refusal,
  and the window goes on answering: its timer and its calls to the shell
  keep being served while the conversion runs, and it answers this script
  after (the figures are printed; how fast is the bench's business);
- each beside its plain twin, the same writing at a size that converts, and
  ordinary pictures (a drawing program's SVG 1.1 export and its "style
  elements" export, a diagram editor's export whose labels are HTML with a
  plain text fallback in a "<switch>", a plotting library's scatter chart of
  100,000 markers, a drawing kept in "<defs>", a map whose path numbers end
  in a point, large SVGs shipped with Debian) convert into a PDF of one
  picture that looks like what `rsvg-convert` draws of the same file, with
  as much drawn on it;
- a picture whose HTML has no fallback, which the web view will not let be
  read back once drawn, is refused with the screen's own text, never the
  engine's.

The pictures are written by app/scripts/fixtures/svgPictures.mjs (make fixtures).

Run: xvfb-run -a python3 hostile_svg_in_program.py --program zarvo-pdf \
       --driver WebKitWebDriver --fixtures app/tests/fixtures/generated
"""
import base64
import os
import random
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "..", "desktop", "tests", "e2e_support"))
from svg_to_pdf import (convert, looks_alike, pdf_picture, picture_likeness, rsvg_drawing,  # noqa: E402
                        unpacked)
from webdriver_session import ProgramRun, check, exit_code, program_options, wait_file  # noqa: E402

SVG_OPEN = '<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">'
# Made in the page: one path of ten million segments (50 MB), a million small rectangles (10 MB).
LONG_PATH = [SVG_OPEN + '<path fill="none" stroke="black" d="M0 0', " L9 9", 10 ** 7, '"/></svg>']
MANY_RECTS = [SVG_OPEN + "<style>rect { width: 1px; height: 1px }</style>", '<rect x="9"/>', 10 ** 6, "</svg>"]

TOO_COMPLEX = "drawing it takes more than"
FOREIGN = "it holds HTML content (a foreignObject element) with no fallback beside it"


def grey_png(width, height):
    """A grey PNG of `width` x `height` pixels, compressed row by row."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    packer = zlib.compressobj(9)
    row = b"\0" + b"\x80" * width
    body = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", body) + chunk(b"IEND", b""))


def png_address(width, height):
    return "data:image/png;base64," + base64.b64encode(grey_png(width, height)).decode("ascii")


def picture_svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="1000" height="1000">'
            + body + "</svg>").encode()


def embedded_pictures():
    """Pictures embedded as data addresses: bombs by their pixels, and their twins."""
    big, small = png_address(20000, 20000), png_address(1000, 1000)
    four = png_address(2000, 2000)
    nested = lambda address: ("data:image/svg+xml;base64," + base64.b64encode(
        picture_svg(f'<image width="1000" height="1000" href="{address}"/>')).decode("ascii"))
    return {
        "picture-400-megapixels.svg": picture_svg(f'<image width="1000" height="1000" href="{big}"/>'),
        "picture-1-megapixel.svg": picture_svg(f'<image width="1000" height="1000" href="{small}"/>'),
        "picture-used-400-times.svg": picture_svg(f'<defs><image id="i" width="50" height="50" href="{four}"/></defs>'
                                                  + "".join(f'<use href="#i" x="{(k % 20) * 50}" y="{(k // 20) * 50}"/>' for k in range(400))),
        "picture-used-once.svg": picture_svg(f'<defs><image id="i" width="1000" height="1000" href="{four}"/></defs><use href="#i"/>'),
        "picture-nested-400-megapixels.svg": picture_svg(f'<image width="1000" height="1000" href="{nested(big)}"/>'),
        "picture-nested-1-megapixel.svg": picture_svg(f'<image width="1000" height="1000" href="{nested(small)}"/>'),
    }


def scatter_chart(markers):
    """A plotting library's scatter chart: one marker path in "<defs>", one "<use>" a marker (~147 bytes each)."""
    rnd = random.Random(1)
    head = ('<?xml version="1.0" encoding="utf-8" standalone="no"?>\n<svg xmlns:xlink="http://www.w3.org/1999/xlink" width="460.8pt" '
            'height="345.6pt" viewBox="0 0 460.8 345.6" xmlns="http://www.w3.org/2000/svg" version="1.1">\n <defs>\n'
            '  <path id="m3e8c1a2b47" d="M 0 3 C 0.795609 3 1.55874 2.683901 2.12132 2.12132 C 2.683901 1.55874 3 0.795609 3 0 '
            'C 3 -0.795609 2.683901 -1.55874 2.12132 -2.12132 C 1.55874 -2.683901 0.795609 -3 0 -3 C -0.795609 -3 -1.55874 -2.683901 '
            '-2.12132 -2.12132 C -2.683901 -1.55874 -3 -0.795609 -3 0 C -3 0.795609 -2.683901 1.55874 -2.12132 2.12132 '
            'C -1.55874 2.683901 -0.795609 3 0 3 z" style="stroke: #1f77b4"/>\n </defs>\n <g id="figure_1">\n  <g id="axes_1">\n'
            '   <g id="PathCollection_1">\n')
    body = "".join(f'    <use xlink:href="#m3e8c1a2b47" x="{57.6 + rnd.random() * 357.12:.6f}" y="{41.472 + rnd.random() * 266.112:.6f}" '
                   f'style="fill: #1f77b4; fill-opacity: 0.5; stroke: #1f77b4; stroke-opacity: 0.5"/>\n' for _ in range(markers))
    return (head + body + "   </g>\n  </g>\n </g>\n</svg>\n").encode()


MADE = dict(embedded_pictures())
MADE["scatter-chart-100000.svg"] = scatter_chart(100000)
MADE["html-without-fallback.svg"] = picture_svg(
    '<rect width="1000" height="1000" fill="#dae8fc"/><foreignObject width="400" height="100">'
    '<div xmlns="http://www.w3.org/1999/xhtml" style="font-size: 40px">Label</div></foreignObject>')

DEBIAN = {
    # the card sheet with the largest drawing cost (the budget was chosen on the card sheets)
    "german.svg": "/usr/share/carddecks/svg-xskat-german/german.svgz",
    # not among those the budget was chosen on: a tile sheet, a landscape drawing, a wallpaper
    "alphabet.svg": "/usr/share/kmahjongglib/tilesets/alphabet.svgz",
    "chinese_landscape.svg": "/usr/share/kmahjongglib/backgrounds/chinese_landscape.svgz",
    "joy.svg": "/usr/share/desktop-base/joy-inksplat-theme/wallpaper/contents/images/1920x1080.svg",
    # a map whose path numbers end in a point ("1515.")
    "lunarmap.svg": "/usr/share/marble/data/svg/lunarmap.svg",
}

USE_SPELLINGS = ["plain", "xlink", "characterReference", "hexReference", "otherPrefix", "svgPrefix", "longHexReference",
                 "longReference"]
SHEET_SPELLINGS = ["plain", "prefixedStyle", "instruction", "escaped", "commented", "namespacedUniversal"]
PRESENTATION_SPELLINGS = ["plain", "capitals", "escaped", "maskInCapitals"]
# rsvg-convert matches no selector under a namespace prefix: the twin is
# compared with its drawing of the same picture written plainly.
DRAWN_AS = {"sheet-namespacedUniversal-twin.svg": "sheet-plain-twin.svg"}

# (file name, where it comes from: "fixture", "debian", "made" here or a
# generator made in the page, the refusal's words or None for a conversion). Each refusal is
# followed by a conversion that works.
ROWS = [("laughs.svg", "fixture", "expand to more than 16 MB of text"), ("drawing-program.svg", "fixture", None)]
for spelling in USE_SPELLINGS:
    ROWS += [(f"uses-{spelling}.svg", "fixture", TOO_COMPLEX), (f"uses-{spelling}-twin.svg", "fixture", None)]
for spelling in SHEET_SPELLINGS:
    ROWS += [(f"sheet-{spelling}.svg", "fixture", TOO_COMPLEX), (f"sheet-{spelling}-twin.svg", "fixture", None)]
for spelling in PRESENTATION_SPELLINGS:
    ROWS += [(f"presentation-{spelling}.svg", "fixture", TOO_COMPLEX), (f"presentation-{spelling}-twin.svg", "fixture", None)]
ROWS += [
    ("picture-400-megapixels.svg", "made", TOO_COMPLEX), ("picture-1-megapixel.svg", "made", None),
    ("picture-used-400-times.svg", "made", TOO_COMPLEX), ("picture-used-once.svg", "made", None),
    ("picture-nested-400-megapixels.svg", "made", TOO_COMPLEX), ("picture-nested-1-megapixel.svg", "made", None),
    ("html-without-fallback.svg", "made", FOREIGN), ("diagram-export.svg", "fixture", None),
    ("scatter-chart-100000.svg", "made", None),
]
ROWS += [
    ("embeds-uses.svg", "fixture", TOO_COMPLEX), ("embeds-uses-twin.svg", "fixture", None),
    ("foreign-image-uses.svg", "fixture", TOO_COMPLEX), ("style-class-export.svg", "fixture", None),
    ("turbulence-20000.svg", "fixture", TOO_COMPLEX), ("turbulence-2.svg", "fixture", None),
    ("convolution-60.svg", "fixture", TOO_COMPLEX), ("convolution-3.svg", "fixture", None),
    ("long-path.svg", LONG_PATH, "larger than 16 MB"), ("defs-drawing.svg", "fixture", None),
    ("rectangles.svg", MANY_RECTS, TOO_COMPLEX), ("lunarmap.svg", "debian", None),
    ("embeds-laughs.svg", "fixture", "a picture inside it declares its own entities"), ("german.svg", "debian", None),
    ("alphabet.svg", "debian", None), ("chinese_landscape.svg", "debian", None), ("joy.svg", "debian", None),
]


def main():
    opts = program_options("--fixtures")
    with ProgramRun("zarvo-hostile-svg-") as program:
        program.save_each()
        driver = program.start(opts, [])
        for name, source, refusal in ROWS:
            if source == "fixture":
                data, generator = unpacked(os.path.join(opts.fixtures, "svg", name)), None
                where = os.path.join(opts.fixtures, "svg", name) + " (make fixtures writes it)"
            elif source == "made":
                data, generator, where = MADE[name], None, None
            elif source == "debian":
                data, generator = unpacked(DEBIAN[name]), None
                where = DEBIAN[name] + " (scripts/setup installs it)"
            else:
                data, generator, where = None, source, None
            if where and data is None:
                check(False, f"{where} is there")
                continue
            if name in DRAWN_AS:
                plain = unpacked(os.path.join(opts.fixtures, "svg", DRAWN_AS[name]))
                drawn_as = (DRAWN_AS[name], plain)
            else:
                drawn_as = (name, data)
            try:
                convert_row(program, driver, name, data, generator, refusal, drawn_as)
            except (RuntimeError, OSError) as error:
                # A page that stopped answering the driver: the rows after it cannot run.
                check(False, f"{name}: the page answers the driver ({error})")
                break
    return exit_code()


def convert_row(program, driver, name, data, generator, refusal, drawn_as):
    """Converts one row's file and checks the outcome; its picture is compared
    with rsvg-convert's drawing of `drawn_as` (a name and its bytes)."""
    outcome, saved, figures = convert(program, driver, name, data, generator)
    if figures:
        print(f"{name}: {outcome and outcome[0]} after {figures['seconds']:.1f} s; longest timer gap {figures['gap']:.2f} s, "
              f"shell call {figures['call']:.2f} s ({figures['calls']} calls), script answer {figures['answer']:.2f} s; "
              f"load {os.getloadavg()[0]:.1f}", flush=True)
    if refusal:
        check(outcome is not None and outcome[0] == "refused" and refusal in outcome[1],
              f"{name} is refused with the screen's text ({outcome and outcome[1]!r})")
        # The window kept answering: the page that started the conversion
        # (its watch still there, so not reloaded after a crash) had its calls
        # to the shell answered while the conversion ran, and answers now.
        check(figures is not None and figures["calls"] >= 1 and driver.answer("done(document.readyState)") == "complete",
              f"{name}: the same page kept answering ({figures and figures['calls']} shell calls answered)")
        return
    check(outcome == ["converted", ""], f"{name} converts ({outcome})")
    if outcome != ["converted", ""]:
        return
    check(wait_file(saved), f"{name}: the save dialog hook wrote the PDF")
    if not os.path.exists(saved):
        return
    check(subprocess.run(["qpdf", "--check", saved], capture_output=True).returncode == 0, f"{name}: the PDF passes qpdf --check")
    picture = pdf_picture(program.folder, name, saved)
    check(picture is not None, f"{name}: the PDF holds the one picture")
    reference, _, error = rsvg_drawing(program.folder, drawn_as[0], drawn_as[1] if drawn_as[1] else b"")
    check(reference is not None, f"{name}: rsvg-convert draws {drawn_as[0]} ({error})")
    if picture and reference:
        difference, picture_ink, reference_ink = picture_likeness(picture, reference)
        check(looks_alike(difference, picture_ink, reference_ink),
              f"{name}: the picture looks like rsvg-convert's (mean difference {difference}, ink {picture_ink} against {reference_ink})")


if __name__ == "__main__":
    sys.exit(main())
