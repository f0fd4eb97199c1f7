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
import base64
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import ProgramRun, check, exit_code, pdf_pages, program_options, wait_file  # noqa: E402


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


def main():
    opts = program_options("--fixtures")
    fixtures = os.path.abspath(opts.fixtures)
    with open(os.path.join(fixtures, "generated", "five-pages.pdf"), "rb") as f:
        pdf_data = base64.b64encode(f.read()).decode("ascii")

    with ProgramRun("zarvo-convert-native-") as program:
        docs = program.path("docs")
        os.makedirs(docs)
        shutil.copy(os.path.join(fixtures, "conversion", "sample.docx"), os.path.join(docs, "report.docx"))
        program.save_each()
        driver = program.start(opts, ["report.docx"], docs)
        check(driver.wait_for(CHOOSE_WORD_TO_PDF, timeout=40) is True, "the opened .docx offers Word to PDF")
        ready = driver.wait_for(READY, timeout=40)
        check(ready is not None and ready["path"] == "/word-to-pdf" and ready["name"] == "report.docx",
              f"the Word to PDF screen shows the file ({ready})")

        saved_pdf = program.next_save("report.pdf")
        check(driver.run(CONVERT) is True, "the convert button is there")
        check(driver.wait_for(DOWNLOAD, timeout=90) is True, "the conversion finishes and is downloaded")
        check(wait_file(saved_pdf, 30), "the save dialog hook wrote the PDF")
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
        saved_docx = program.next_save("five-pages.docx")
        check(driver.run(CONVERT) is True, "the Word button is there")
        check(driver.wait_for(DOWNLOAD, timeout=120) is True, "the Word export finishes and is downloaded")
        check(wait_file(saved_docx, 30), "the save dialog hook wrote the DOCX")
        if os.path.exists(saved_docx):
            out = program.path("lo")
            os.makedirs(out)
            run("soffice", "--headless", f"-env:UserInstallation=file://{out}/profile", "--convert-to", "pdf",
                "--outdir", out, saved_docx, timeout=600)
            opened = os.path.join(out, "five-pages.pdf")
            check(os.path.exists(opened) and pdf_pages(opened) == 5,
                  "LibreOffice opens the DOCX and lays out its five pages")
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
