#!/usr/bin/env python3
"""Starts the real program (a test build) through WebKitWebDriver under a
display, goes to All tools, opens split, gives it a real multi-page PDF (its
bytes read from disk and handed to the screen's file picker), completes the
split and downloads: the save-dialog hook writes the ZIP, whose parts are
one-page PDFs listed by unzip under the file's own name, Vietnamese included.

Run: xvfb-run -a python3 split_in_program.py --program zarvo-pdf \
       --driver WebKitWebDriver --pdf app/tests/fixtures/generated/ten.pdf
"""
import base64
import os
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import ProgramRun, check, exit_code, pdf_pages, program_options, wait_file  # noqa: E402


ALL_TOOLS = """
const link = document.querySelector('.zarvo-sidebar a[href="/all-tools"], a[href="/all-tools"]');
if (!link) { done(null); } else { link.click(); done(true); }
"""

SPLIT_CARD = """
const card = document.querySelector('.horizontal-tool-card[href="/split"]');
if (!card) { done(null); } else { card.click(); done(true); }
"""

GIVE_FILE = """
const input = document.querySelector('.dropzone-container input[type=file]');
if (!input) { done(null); } else {
  const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
  const transfer = new DataTransfer();
  transfer.items.add(new File([bytes], arguments[1], { type: 'application/pdf' }));
  input.files = transfer.files;
  input.dispatchEvent(new Event('change', { bubbles: true }));
  done(location.pathname);
}
"""

CARDS = """
const cards = document.querySelectorAll('.split-cut-page').length;
done(cards > 0 ? cards : null);
"""

COMPLETE = """
const button = document.querySelector('.doc-toolbar-complete-btn');
if (!button || button.disabled) { done(null); } else { button.click(); done(true); }
"""

DOWNLOAD = """
const button = document.querySelector('.conversion-success-card .success-action-buttons .btn-primary');
if (!button) { done(null); } else { button.click(); done(true); }
"""


def main():
    opts = program_options("--pdf")
    with open(opts.pdf, "rb") as f:
        source = f.read()
    expected = pdf_pages(opts.pdf)
    name = os.path.basename(opts.pdf)

    with ProgramRun("zarvo-split-native-") as program:
        saved = program.save_to("parts.zip")
        driver = program.start(opts, [], program.folder)
        driver.wait_loaded()
        check(driver.wait_for(ALL_TOOLS, timeout=40) is True, "the All tools place is offered")
        check(driver.wait_for(SPLIT_CARD, timeout=20) is True, "All tools lists split")
        path = driver.wait_for(GIVE_FILE.replace("arguments[0]", repr(base64.b64encode(source).decode()))
                               .replace("arguments[1]", repr(name)), timeout=20)
        check(path == "/split", f"the split screen is open ({path})")
        cards = driver.wait_for(CARDS, timeout=40)
        check(cards == expected, f"the grid shows the {expected} pages ({cards})")
        check(driver.wait_for(COMPLETE, timeout=10) is True, "the split starts")
        check(driver.wait_for(DOWNLOAD, timeout=60) is True, "the split finishes and is downloaded")
        check(wait_file(saved), "the save dialog hook wrote the ZIP")
        if os.path.exists(saved):
            folder = program.path("parts")
            with zipfile.ZipFile(saved) as archive:
                archive.extractall(folder)
                names = sorted(archive.namelist())
            check(len(names) == expected, f"the ZIP holds {expected} parts ({len(names)})")
            good = all(subprocess.run(["qpdf", "--check", os.path.join(folder, n)], capture_output=True).returncode == 0
                       and pdf_pages(os.path.join(folder, n)) == 1 for n in names)
            check(good, "every part is a one-page PDF that passes qpdf --check")
            # Names that are not ASCII list right in unzip under a UTF-8 locale:
            # the entries say they were made on Unix, as regular files.
            stem = name[:-4] if name.lower().endswith(".pdf") else name
            listed = subprocess.run(["unzip", "-Z1", saved], capture_output=True, text=True,
                                    env=dict(os.environ, LC_ALL="C.UTF-8")).stdout.splitlines()
            check(sorted(listed) == names and all(n.startswith(stem + "_") for n in listed),
                  f"unzip lists the parts under the file's own name ({listed})")
            with zipfile.ZipFile(saved) as archive:
                made = {(i.create_system, i.external_attr >> 16) for i in archive.infolist()}
            check(made == {(3, 0o100644)}, f"every entry is a regular file made on Unix ({made})")
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
