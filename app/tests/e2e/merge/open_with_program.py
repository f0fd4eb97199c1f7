#!/usr/bin/env python3
"""Starts the real program (a test build) with two PDFs on its command line,
through WebKitWebDriver under a display, and checks that the merge screen opens
with both files listed in command-line order; merging them and downloading
saves, through the save-dialog hook, a PDF of all their pages.

Run: xvfb-run -a python3 open_with_program.py --program zarvo-pdf \
       --driver WebKitWebDriver --fixtures app/tests/fixtures/generated
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import ProgramRun, check, exit_code, pdf_pages, program_options, wait_file  # noqa: E402
from merge_page import DOWNLOAD, MERGE, ROWS  # noqa: E402


def main():
    opts = program_options("--fixtures")
    fixtures = os.path.abspath(opts.fixtures)
    with ProgramRun("zarvo-merge-native-") as program:
        saved = program.save_to("merged.pdf")
        # Relative names, taken from the program's working folder.
        driver = program.start(opts, ["a.pdf", "b.pdf"], fixtures)
        listed = driver.wait_for(ROWS, timeout=40)
        check(listed is not None and listed["path"] == "/merge", f"the merge screen opens ({listed})")
        check(listed is not None and listed["names"] == ["a.pdf", "b.pdf"], "both files are listed in order")
        if listed is not None:
            driver.run(MERGE)
            check(driver.wait_for(DOWNLOAD, timeout=40) is True, "the merge finishes and is downloaded")
            check(wait_file(saved), "the save dialog hook wrote the result")
            if os.path.exists(saved):
                check(subprocess.run(["qpdf", "--check", saved], capture_output=True).returncode == 0,
                      "the saved PDF passes qpdf --check")
                check(pdf_pages(saved) == 5, "the saved PDF holds the 5 pages of a.pdf and b.pdf")
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
