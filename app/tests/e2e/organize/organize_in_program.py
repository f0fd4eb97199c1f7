#!/usr/bin/env python3
"""Runs each tool of the organize family in the real program (a test build)
through WebKitWebDriver under a display: the tool is reached from All tools,
given five-pages.pdf, changed a little, exported and saved through the
save-dialog hook; every saved PDF is checked by qpdf, pdfinfo and pdftotext.

Run: xvfb-run -a python3 organize_in_program.py --program zarvo-pdf \
       --driver WebKitWebDriver --fixtures app/tests/fixtures/generated
"""
import base64
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import ProgramRun, check, exit_code, pdf_pages, program_options, wait_file  # noqa: E402


OPEN_TOOL = """
const tool = arguments[0];
const all = document.querySelector('a[href="/all-tools"]');
if (all && location.pathname !== '/all-tools') all.click();
const card = document.querySelector(`.horizontal-tool-card[href="/${tool}"]`);
if (!card) { done(null); } else { card.click(); done(true); }
"""

DROPZONE = """
done(location.pathname === '/' + arguments[0] && document.querySelector('.dropzone-container') ? true : null);
"""

GIVE_FILE = """
const [data, name] = arguments;
const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
const transfer = new DataTransfer();
transfer.items.add(new File([bytes], name, { type: 'application/pdf' }));
const input = document.querySelector('.dropzone-container input[type=file]');
input.files = transfer.files;
input.dispatchEvent(new Event('change', { bubbles: true }));
done(true);
"""

PAGES_SHOWN = """
const n = document.querySelectorAll('.paper-page-item, .delete-page-card').length;
done(n > 0 ? n : null);
"""

# One small change per tool, then the export.
CHANGE = {
    # The second mini button is the first page's "move right".
    "organize": "document.querySelectorAll('.paper-reorder-btns .paper-mini-btn')[1].click();",
    "rotate": "document.querySelector('.organizer-toolbar .btn-secondary').click();",
    "delete-pages": "document.querySelectorAll('.delete-page-trash')[0].click();",
    "watermark": "",
    "page-numbers": "",
}

EXPORT = """
const button = document.querySelector('.organizer-sticky-footer .btn-primary');
if (button) button.click();
done(true);
"""

DOWNLOAD = """
const button = document.querySelector('.success-action-buttons .btn-primary');
if (!button) { done(null); } else { button.click(); done(true); }
"""


def run(*args):
    return subprocess.run(list(args), capture_output=True, text=True)


def rotations(path):
    out = run("pdfinfo", "-f", "1", "-l", "99", path).stdout
    return [int(line.split("rot:")[1]) for line in out.splitlines() if line.startswith("Page") and "rot:" in line]


def texts(path, *flags):
    return run("pdftotext", *flags, path, "-").stdout.split("\f")[:-1]


def expectations(tool, path):
    pages = texts(path)
    if tool == "organize":
        check(pages[0].strip() == "Page 2 of five" and pages[1].strip() == "Page 1 of five",
              "organize: the first page moved right")
    elif tool == "rotate":
        check(rotations(path) == [90] * 5, f"rotate: every page turned 90 ({rotations(path)})")
    elif tool == "delete-pages":
        check(pdf_pages(path) == 4 and pages[0].strip() == "Page 2 of five", "delete pages: the first page is gone")
    elif tool == "watermark":
        raw = ["".join(t.split()) for t in texts(path, "-raw")]
        check(len(raw) == 5 and all(("COPY" in t or "BẢNSAO" in t) for t in raw), "watermark: every page stamped")
    elif tool == "page-numbers":
        check(all(("1 / 5" if k == 0 else f"{k + 1} / 5") in t for k, t in enumerate(pages)),
              "page numbers: every page numbered k / 5")


def main():
    opts = program_options("--fixtures")
    source = os.path.join(os.path.abspath(opts.fixtures), "five-pages.pdf")
    with open(source, "rb") as f:
        data = base64.b64encode(f.read()).decode("ascii")

    with ProgramRun("zarvo-organize-native-") as program:
        program.save_each()
        driver = program.start(opts, [], program.folder)
        driver.wait_loaded()
        for tool in ["organize", "rotate", "delete-pages", "watermark", "page-numbers"]:
            saved = program.next_save(f"{tool}.pdf")
            check(driver.wait_for(OPEN_TOOL.replace("arguments[0]", repr(tool)), timeout=30) is True,
                  f"{tool}: its card on All tools")
            check(driver.wait_for(DROPZONE.replace("arguments[0]", repr(tool)), timeout=30) is True,
                  f"{tool}: the screen shows its drop zone")
            driver.run(GIVE_FILE, data, "five-pages.pdf")
            shown = driver.wait_for(PAGES_SHOWN, timeout=40)
            check(shown == 5, f"{tool}: the five pages show ({shown})")
            if shown is None:
                continue
            if CHANGE[tool]:
                driver.run(CHANGE[tool] + "\ndone(true);")
            driver.run(EXPORT)
            check(driver.wait_for(DOWNLOAD, timeout=60) is True, f"{tool}: the export finishes and is downloaded")
            check(wait_file(saved), f"{tool}: the save dialog hook wrote the result")
            if os.path.exists(saved):
                check(run("qpdf", "--check", saved).returncode == 0, f"{tool}: the saved PDF passes qpdf --check")
                expectations(tool, saved)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
