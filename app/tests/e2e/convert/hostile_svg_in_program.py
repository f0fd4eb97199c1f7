#!/usr/bin/env python3
"""SVG to PDF in the real program (a test build) through WebKitWebDriver under
a display, one table of files converted one after another in one window:

- hostile pictures (nested entities; "<use>" bombs with their references
  written every way the web view reads them; style sheets written under a
  prefix, as an instruction, with escapes or a comment, painting a costly
  pattern; bombs embedded as data addresses or inside a foreign object's
  image; filters of 20,000 octaves or a 60 x 60 kernel; one path of ten
  million segments; a million rectangles) end with the screen's refusal,
  and the window goes on answering: its timer and its calls to the shell
  keep being served while the conversion runs, and it answers this script
  after (the figures are printed; how fast is the bench's business);
- each beside its plain twin, the same writing at a size that converts, and
  ordinary pictures (a drawing program's SVG 1.1 export and its "style
  elements" export, a drawing kept in "<defs>", a map whose path numbers
  end in a point, large SVGs shipped with Debian) convert into a PDF of one
  picture that looks like what `rsvg-convert` draws of the same file, with
  as much drawn on it.

The pictures are written by app/scripts/fixtures/svgPictures.mjs (make fixtures).

Run: xvfb-run -a python3 hostile_svg_in_program.py --program zarvo-pdf \
       --driver WebKitWebDriver --fixtures app/tests/fixtures/generated
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "..", "desktop", "tests", "e2e_support"))
from svg_to_pdf import (convert, looks_alike, pdf_picture, picture_likeness, rsvg_drawing,  # noqa: E402
                        unpacked)
from webdriver_session import ProgramRun, check, exit_code, program_options, wait_file  # noqa: E402

SVG_OPEN = '<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">'
# Made in the page: one path of ten million segments (50 MB), a million small rectangles (10 MB).
LONG_PATH = [SVG_OPEN + '<path fill="none" stroke="black" d="M0 0', " L9 9", 10 ** 7, '"/></svg>']
MANY_RECTS = [SVG_OPEN + "<style>rect { width: 1px; height: 1px }</style>", '<rect x="9"/>', 10 ** 6, "</svg>"]

TOO_COMPLEX = "drawing it takes more than 250,000 elements"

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

USE_SPELLINGS = ["plain", "xlink", "characterReference", "hexReference", "otherPrefix", "svgPrefix"]
SHEET_SPELLINGS = ["plain", "prefixedStyle", "instruction", "escaped", "commented"]

# (file name, where it comes from: "fixture", "debian" or a generator made in
# the page, the refusal's words or None for a conversion). Each refusal is
# followed by a conversion that works.
ROWS = [("laughs.svg", "fixture", "expand to more than 16 MB of text"), ("drawing-program.svg", "fixture", None)]
for spelling in USE_SPELLINGS:
    ROWS += [(f"uses-{spelling}.svg", "fixture", TOO_COMPLEX), (f"uses-{spelling}-twin.svg", "fixture", None)]
for spelling in SHEET_SPELLINGS:
    ROWS += [(f"sheet-{spelling}.svg", "fixture", TOO_COMPLEX), (f"sheet-{spelling}-twin.svg", "fixture", None)]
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
            elif source == "debian":
                data, generator = unpacked(DEBIAN[name]), None
                where = DEBIAN[name] + " (scripts/setup installs it)"
            else:
                data, generator, where = None, source, None
            if where and data is None:
                check(False, f"{where} is there")
                continue
            try:
                convert_row(program, driver, name, data, generator, refusal)
            except (RuntimeError, OSError) as error:
                # A page that stopped answering the driver: the rows after it cannot run.
                check(False, f"{name}: the page answers the driver ({error})")
                break
    return exit_code()


def convert_row(program, driver, name, data, generator, refusal):
    """Converts one row's file and checks the outcome."""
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
    reference, _, error = rsvg_drawing(program.folder, name, data if data else b"")
    check(reference is not None, f"{name}: rsvg-convert draws it ({error})")
    if picture and reference:
        difference, picture_ink, reference_ink = picture_likeness(picture, reference)
        check(looks_alike(difference, picture_ink, reference_ink),
              f"{name}: the picture looks like rsvg-convert's (mean difference {difference}, ink {picture_ink} against {reference_ink})")


if __name__ == "__main__":
    sys.exit(main())
