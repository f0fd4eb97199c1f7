#!/usr/bin/env python3
"""Starts the real program (a test build) with a Word document and a PDF on
its command line, through WebKitWebDriver under a display, and checks that the
merge screen opens with both files; the merged PDF, saved through the
save-dialog hook, holds the Word document's text first, then the PDF's pages.
A second start merges a HEIC, a TIFF, a spreadsheet, a presentation and an
SVG picture with the PDF: every page of every file arrives, in order.

Run: xvfb-run -a python3 merge_other_kinds_with_program.py --program zarvo-pdf \
       --driver WebKitWebDriver --fixtures app/tests/fixtures
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import ProgramRun, check, exit_code, pdf_pages, program_options, wait_file  # noqa: E402
from merge_page import DOWNLOAD, MERGE, ROWS  # noqa: E402


def pdf_text(path):
    out = subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True)
    return " ".join(out.stdout.split())


def merge_with_program(opts, names, sources, inspect):
    """Starts the program with the named files (copied from `sources`), merges them and inspects the saved PDF."""
    with ProgramRun("zarvo-merge-kinds-") as program:
        files = program.path("files")
        os.mkdir(files)
        for name, source in zip(names, sources):
            shutil.copy(source, os.path.join(files, name))
        saved = program.save_to("merged.pdf")
        driver = program.start(opts, names, files)
        listed = driver.wait_for(ROWS, timeout=40)
        check(listed is not None and listed["path"] == "/merge", f"the merge screen opens ({listed})")
        check(listed is not None and listed["names"] == names, f"the files are listed in order ({listed})")
        if listed is None:
            return
        driver.run(MERGE)
        check(driver.wait_for(DOWNLOAD, timeout=60) is True, "the merge finishes and is downloaded")
        check(wait_file(saved), "the save dialog hook wrote the result")
        if os.path.exists(saved):
            check(subprocess.run(["qpdf", "--check", saved], capture_output=True).returncode == 0,
                  "the saved PDF passes qpdf --check")
            inspect(saved)


def main():
    opts = program_options("--fixtures")
    fixtures = os.path.abspath(opts.fixtures)
    conversion = os.path.join(fixtures, "conversion")
    b_pdf = os.path.join(fixtures, "generated", "b.pdf")

    def word_first(saved):
        text = pdf_text(saved)
        first = text.find("First paragraph: Zarvo converts documents.")
        vietnamese = text.find("Tiếng Việt có dấu, xin chào thế giới.")
        pdf_page = text.find("b1")
        check(0 <= first < vietnamese < pdf_page, f"the Word text comes first, then the PDF ({text[:200]})")

    merge_with_program(opts, ["a.docx", "b.pdf"], [os.path.join(conversion, "sample.docx"), b_pdf], word_first)

    kinds = ["c.heic", "d.tiff", "e.xlsx", "f.pptx", "g.svg", "b.pdf"]
    sources = [os.path.join(conversion, "sample" + os.path.splitext(n)[1]) for n in kinds[:-1]] + [b_pdf]

    def every_page(saved):
        # 1 HEIC still, 3 TIFF pages, 1 sheet, 2 slides, 1 SVG, 3 PDF pages.
        check(pdf_pages(saved) == 11, f"every page arrives ({pdf_pages(saved)})")
        text = pdf_text(saved)
        check(0 <= text.find("Tiếng Việt") < text.find("Slide 1") < text.find("Slide 2") < text.find("b1"),
              f"the sheet, the slides and the PDF in order ({text[:300]})")

    merge_with_program(opts, kinds, sources, every_page)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
