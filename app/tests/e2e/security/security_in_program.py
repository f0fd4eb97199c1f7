#!/usr/bin/env python3
"""Runs the security screen and OCR in the real program (a test build),
through WebKitWebDriver under a display: a PDF protected with "abc" through
the screen is saved, through the save-dialog hook, with AES-256 (R = 6); the
OCR of a PDF whose first page has a text layer and whose second is a picture
of Vietnamese text gives [ocr, ocr] in force-OCR mode and [native, ocr] in
hybrid mode, and reads the picture with a character error rate under 3 %.

Run: xvfb-run -a python3 security_in_program.py --program zarvo-pdf \
       --driver WebKitWebDriver --fixtures app/tests/fixtures/generated
"""
import base64
import os
import subprocess
import sys
import unicodedata

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import ProgramRun, check, exit_code, program_options, wait_file  # noqa: E402

GO = """
const path = arguments[0];
if (location.pathname !== path) location.href = path;
done(true);
"""

DROPZONE = """
done(document.querySelector('.dropzone-container input[type=file]') ? true : null);
"""

# Hands a file to the drop zone's picker as the user's choice would.
CHOOSE = """
const [name, data] = arguments;
const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
const input = document.querySelector('.dropzone-container input[type=file]');
const transfer = new DataTransfer();
transfer.items.add(new File([bytes], name, { type: 'application/pdf' }));
input.files = transfer.files;
input.dispatchEvent(new Event('change', { bubbles: true }));
done(true);
"""

READY = """
done(document.querySelector('.tool-ready-box') ? true : null);
"""

PASSWORDS = """
const value = arguments[0];
const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
for (const input of document.querySelectorAll('.security-options input[type=password]')) {
  set.call(input, value);
  input.dispatchEvent(new Event('input', { bubbles: true }));
}
done(true);
"""

RUN = """
document.querySelector('.tool-bottom-actions .btn-primary').click();
done(true);
"""

DOWNLOAD = """
const button = document.querySelector('.success-action-buttons .btn-primary');
const status = document.querySelector('.status-alert');
if (status) { done('status: ' + status.textContent); }
else if (!button) { done(null); } else { button.click(); done(true); }
"""

SCAN_ANOTHER = """
document.querySelector('.ocr-scan-another button')?.click();
done(true);
"""

PICK_MODE = """
document.querySelector(`.radio-pill input[value="${arguments[0]}"]`).click();
done(true);
"""

OCR_RESULTS = """
const status = document.querySelector('.status-alert');
if (status) { done({ status: status.textContent }); }
else if (!document.querySelector('.ocr-results-container')) { done(null); }
else done({
  sources: [...document.querySelectorAll('.ocr-source-pill')].map((n) => n.classList.contains('is-native') ? 'native' : 'ocr'),
  texts: [...document.querySelectorAll('.ocr-page-card')].map((n) => n.querySelector('.ocr-page-text')?.textContent ?? ''),
});
"""


def canonical(text):
    lines = [" ".join(line.split()) for line in unicodedata.normalize("NFC", text).split("\n")]
    return "\n".join(line for line in lines if line)


def character_error_rate(recognised, reference):
    """Edit distance over code points after NFC and white-space normalisation,
    divided by the reference's length."""
    a, b = canonical(recognised), canonical(reference)
    previous = list(range(len(b) + 1))
    for i in range(1, len(a) + 1):
        row = [i]
        for j in range(1, len(b) + 1):
            row.append(min(previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (a[i - 1] != b[j - 1])))
        previous = row
    return previous[len(b)] / len(b)


def choose(driver, fixtures, tool, name):
    driver.run(GO, f"/{tool}")
    shown = driver.wait_for(DROPZONE, timeout=40) is True
    check(shown, f"{tool}: the drop zone shows")
    if not shown:
        return False
    with open(os.path.join(fixtures, name), "rb") as f:
        data = base64.b64encode(f.read()).decode()
    driver.run(CHOOSE, name, data)
    return driver.wait_for(READY, timeout=30) is True


def main():
    opts = program_options("--fixtures")
    fixtures = os.path.abspath(opts.fixtures)

    with ProgramRun("zarvo-security-native-") as program:
        saved = program.save_to("protected.pdf")
        driver = program.start(opts, [], fixtures)

        if choose(driver, fixtures, "protect-pdf", "b.pdf"):
            driver.run(PASSWORDS, "abc")
            driver.run(RUN)
            answer = driver.wait_for(DOWNLOAD, timeout=60)
            check(answer is True, f"protect-pdf finishes and is downloaded ({answer})")
            check(wait_file(saved), "the save dialog hook wrote the protected PDF")
            if os.path.exists(saved):
                shown = subprocess.run(["qpdf", "--password=abc", "--show-encryption", saved],
                                       capture_output=True, text=True).stdout
                check("R = 6" in shown.splitlines(), "the protected PDF is encrypted with R = 6")
        else:
            check(False, "protect-pdf takes the file")

        with open(os.path.join(fixtures, "ocr-text-then-picture.txt"), encoding="utf-8") as f:
            reference = f.read()
        # Force-OCR first: the engine alone, every page through it; then the
        # hybrid mode, which also reads the first page's text layer.
        for mode, expected in (("force-ocr", ["ocr", "ocr"]), ("hybrid", ["native", "ocr"])):
            if not choose(driver, fixtures, "pdf-ocr", "ocr-text-then-picture.pdf"):
                check(False, f"pdf-ocr takes the file ({mode})")
                continue
            driver.run(PICK_MODE, mode)
            driver.run(RUN)
            results = driver.wait_for(OCR_RESULTS, timeout=240)
            check(results is not None and "sources" in results,
                  f"pdf-ocr {mode} finishes ({results and results.get('status')})")
            if results and "sources" in results:
                check(results["sources"] == expected, f"{mode} gives {expected} ({results['sources']})")
                rate = character_error_rate(results["texts"][1], reference)
                print(f"{mode}: character error rate of the picture page: {rate * 100:.2f} %", flush=True)
                check(rate < 0.03, f"{mode}: the Vietnamese picture is read with a character error rate under 3 %")
            # Back to the drop zone for the next run.
            driver.run(SCAN_ANOTHER)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
