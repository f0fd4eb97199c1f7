#!/usr/bin/env python3
"""The conversion screen in the real program (a test build) through
WebKitWebDriver under a display: started with report.docx on its command line,
the program offers Word to PDF for it; converting and downloading saves,
through the save-dialog hook, a PDF whose text is the document's. Then a
multi-page PDF given to the same screen moves it to PDF to Word, whose DOCX
LibreOffice opens with every page.

Run: xvfb-run -a python3 convert_in_program.py --program zarvo-pdf \
       --driver WebKitWebDriver --fixtures app/tests/fixtures
"""
import argparse
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import Session, check, exit_code, private_env  # noqa: E402


CHOOSE_WORD_TO_PDF = """
const dialog = document.querySelector('.incoming-dialog');
if (!dialog) { done(null); return; }
const item = dialog.querySelector('.result-continue-item[href="/word-to-pdf"]');
if (item) { item.click(); done(true); return; }
const more = dialog.querySelector('.result-continue-more[aria-expanded="false"]');
if (more) more.click();
done(null);
"""

READY = """
const name = document.querySelector('.single-tool-card .file-name-txt');
const pages = document.querySelector('.single-tool-card .pill-count');
done(name ? { path: location.pathname, name: name.textContent, pages: pages ? pages.textContent : null } : null);
"""

CONVERT = """
const button = document.querySelector('.single-tool-card .convert-primary-btn');
if (!button) { done(null); } else { button.click(); done(true); }
"""

DOWNLOAD = """
const button = document.querySelector('.result-primary-actions .btn-primary');
if (!button) { done(null); } else { button.click(); done(true); }
"""

START_OVER = """
const buttons = document.querySelectorAll('.result-primary-actions .btn-secondary');
if (buttons.length < 2) { done(null); } else { buttons[1].click(); done(true); }
"""

GIVE_FILE = """
const [data, name] = arguments;
const input = document.querySelector('.dropzone-container input[type=file]');
if (!input) { done(null); return; }
const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
const transfer = new DataTransfer();
transfer.items.add(new File([bytes], name, { type: 'application/pdf' }));
input.files = transfer.files;
input.dispatchEvent(new Event('change', { bubbles: true }));
done(true);
"""


def run(*args, **kwargs):
    return subprocess.run(list(args), capture_output=True, text=True, **kwargs)


def pdf_pages(path):
    for line in run("pdfinfo", path).stdout.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return -1


def wait_saved(path, seconds=30):
    deadline = time.time() + seconds
    while time.time() < deadline and not os.path.exists(path):
        time.sleep(0.2)
    time.sleep(0.5)
    return os.path.exists(path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True)
    ap.add_argument("--fixtures", required=True)
    opts = ap.parse_args()
    program = os.path.abspath(opts.program)
    fixtures = os.path.abspath(opts.fixtures)

    work = tempfile.mkdtemp(prefix="zarvo-convert-native-")
    docs = os.path.join(work, "docs")
    os.makedirs(docs)
    shutil.copy(os.path.join(fixtures, "conversion", "sample.docx"), os.path.join(docs, "report.docx"))
    with open(os.path.join(fixtures, "generated", "five-pages.pdf"), "rb") as f:
        pdf_data = base64.b64encode(f.read()).decode("ascii")
    env = private_env(work)
    answer = os.path.join(work, "save-answer")
    env["ZARVO_TEST_SAVE_ANSWER"] = "@" + answer
    driver = None
    try:
        driver = Session(opts.driver, program, ["report.docx"], env, docs)
        check(driver.wait_for(CHOOSE_WORD_TO_PDF, timeout=40) is True, "the opened .docx offers Word to PDF")
        ready = driver.wait_for(READY, timeout=40)
        check(ready is not None and ready["path"] == "/word-to-pdf" and ready["name"] == "report.docx",
              f"the Word to PDF screen shows the file ({ready})")

        saved_pdf = os.path.join(work, "report.pdf")
        with open(answer, "w") as f:
            f.write(saved_pdf)
        check(driver.run(CONVERT) is True, "the convert button is there")
        check(driver.wait_for(DOWNLOAD, timeout=90) is True, "the conversion finishes and is downloaded")
        check(wait_saved(saved_pdf), "the save dialog hook wrote the PDF")
        if os.path.exists(saved_pdf):
            check(run("qpdf", "--check", saved_pdf).returncode == 0, "the saved PDF passes qpdf --check")
            text = " ".join(run("pdftotext", saved_pdf, "-").stdout.split())
            check("First paragraph: Zarvo converts documents." in text and "Third paragraph ends the sample." in text,
                  f"pdftotext shows the document's text ({text[:200]!r})")

        # A PDF on the same screen moves it to PDF to Word.
        check(driver.wait_for(START_OVER, timeout=20) is True, "start over")
        check(driver.wait_for(GIVE_FILE.replace("const [data, name] = arguments;",
                                                f"const [data, name] = [{pdf_data!r}, 'five-pages.pdf'];"),
                              timeout=20) is True, "the drop zone takes the PDF")
        ready = driver.wait_for(READY.replace("done(name ?", "done(name && pages && pages.textContent !== '0 pages' ?"),
                                timeout=60)
        check(ready is not None and ready["path"] == "/pdf-to-word" and ready["pages"] == "5 pages",
              f"the screen moved to PDF to Word with the five pages ({ready})")
        saved_docx = os.path.join(work, "five-pages.docx")
        with open(answer, "w") as f:
            f.write(saved_docx)
        check(driver.run(CONVERT) is True, "the Word button is there")
        check(driver.wait_for(DOWNLOAD, timeout=120) is True, "the Word export finishes and is downloaded")
        check(wait_saved(saved_docx), "the save dialog hook wrote the DOCX")
        if os.path.exists(saved_docx):
            out = os.path.join(work, "lo")
            os.makedirs(out)
            run("soffice", "--headless", f"-env:UserInstallation=file://{out}/profile", "--convert-to", "pdf",
                "--outdir", out, saved_docx, timeout=180)
            opened = os.path.join(out, "five-pages.pdf")
            check(os.path.exists(opened) and pdf_pages(opened) == 5,
                  "LibreOffice opens the DOCX and lays out its five pages")
    finally:
        if driver:
            driver.close()
        shutil.rmtree(work, ignore_errors=True)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
