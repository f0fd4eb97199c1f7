#!/usr/bin/env python3
"""Starts the real program (a test build) with two PDFs on its command line,
through WebKitWebDriver under a display, and checks that the merge screen opens
with both files listed in command-line order; merging them and downloading
saves, through the save-dialog hook, a PDF of all their pages.

Run: xvfb-run -a python3 open_with_program.py --program zarvo-pdf \
       --driver WebKitWebDriver --fixtures app/tests/fixtures/generated
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import Session, check, exit_code, private_env  # noqa: E402


ROWS = """
const names = [...document.querySelectorAll('.file-list-row .file-name')].map((n) => n.textContent);
done(names.length >= 2 ? { path: location.pathname, names } : null);
"""

MERGE = """
const start = document.querySelector('.manager-footer .btn-primary');
if (start) start.click();
done(true);
"""

DOWNLOAD = """
const button = document.querySelector('.success-action-buttons .btn-primary');
if (!button) { done(null); } else { button.click(); done(true); }
"""


def pdf_pages(path):
    out = subprocess.run(["pdfinfo", path], capture_output=True, text=True)
    for line in out.stdout.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return -1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True)
    ap.add_argument("--fixtures", required=True)
    opts = ap.parse_args()
    program = os.path.abspath(opts.program)
    fixtures = os.path.abspath(opts.fixtures)

    work = tempfile.mkdtemp(prefix="zarvo-merge-native-")
    env = private_env(work)
    saved = os.path.join(work, "merged.pdf")
    env["ZARVO_TEST_SAVE_ANSWER"] = saved
    driver = None
    try:
        # Relative names, taken from the program's working folder.
        driver = Session(opts.driver, program, ["a.pdf", "b.pdf"], env, fixtures)
        listed = driver.wait_for(ROWS, timeout=40)
        check(listed is not None and listed["path"] == "/merge", f"the merge screen opens ({listed})")
        check(listed is not None and listed["names"] == ["a.pdf", "b.pdf"], "both files are listed in order")
        if listed is not None:
            driver.run(MERGE)
            check(driver.wait_for(DOWNLOAD, timeout=40) is True, "the merge finishes and is downloaded")
            deadline = time.time() + 20
            while time.time() < deadline and not os.path.exists(saved):
                time.sleep(0.2)
            time.sleep(0.5)
            check(os.path.exists(saved), "the save dialog hook wrote the result")
            if os.path.exists(saved):
                check(subprocess.run(["qpdf", "--check", saved], capture_output=True).returncode == 0,
                      "the saved PDF passes qpdf --check")
                check(pdf_pages(saved) == 5, "the saved PDF holds the 5 pages of a.pdf and b.pdf")
    finally:
        if driver:
            driver.close()
        shutil.rmtree(work, ignore_errors=True)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
