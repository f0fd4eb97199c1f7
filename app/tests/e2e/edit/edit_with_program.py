#!/usr/bin/env python3
"""Starts the real program (a test build) through WebKitWebDriver under a
display, goes to All tools and opens the PDF editor, opens a PDF in it,
retypes a run of its text in place, places a line of text with the text tool
and saves; the save-dialog hook writes the edited PDF, which must hold both.

Run: xvfb-run -a python3 edit_with_program.py --program zarvo-pdf \
       --driver WebKitWebDriver --fixtures app/tests/fixtures/generated
"""
import base64
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import (EDITOR_SAVE, OPEN_FILE, RESULT_DOWNLOAD, ProgramRun, check, exit_code,  # noqa: E402
                               program_options, wait_file, with_args)

WORDS = "Zarvo edit check"

CLICK = """
const [selector] = args;
const target = document.querySelector(selector);
if (target) target.click();
done(target ? true : null);
"""

PAGE_READY = """
const canvas = document.querySelector('.editor-page .pdf-background-canvas');
done(canvas && canvas.width > 0 ? location.pathname : null);
"""

PLACE_TEXT = """
const [words] = args;
const field = document.querySelector('.text-compact');
if (!field) { done(null); } else {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  setter.call(field, words);
  field.dispatchEvent(new Event('input', { bubbles: true }));
  setTimeout(() => {
    const overlay = document.querySelector('.editor-page[data-page-index="0"] .pdf-drawing-overlay');
    const r = overlay.getBoundingClientRect();
    overlay.dispatchEvent(new PointerEvent('pointerdown', {
      bubbles: true, button: 0, pointerId: 1, isPrimary: true,
      clientX: r.left + r.width * 0.2, clientY: r.top + r.height * 0.5 }));
    done(true);
  }, 100);
}
"""

RETYPE = """
const [from, to] = args;
const frame = [...document.querySelectorAll('.interactive-text-box')].find((f) => f.title.includes(from));
if (!frame) { done(null); } else {
  frame.click();
  setTimeout(() => {
    const input = document.querySelector('input.interactive-text-input');
    if (!input) { done(null); return; }
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    setter.call(input, to);
    input.dispatchEvent(new Event('input', { bubbles: true }));
    setTimeout(() => {
      input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
      done(true);
    }, 100);
  }, 100);
}
"""



def main():
    opts = program_options("--fixtures")
    with open(os.path.join(os.path.abspath(opts.fixtures), "letter.pdf"), "rb") as f:
        pdf = base64.b64encode(f.read()).decode("ascii")

    with ProgramRun("zarvo-edit-native-") as program:
        saved = program.save_to("edited.pdf")
        driver = program.start(opts)
        driver.wait_loaded()
        check(driver.wait_for(with_args(CLICK, 'a[href$="/all-tools"]'), timeout=40) is True,
              "All tools is offered")
        check(driver.wait_for(with_args(CLICK, '.content-container a[href$="/edit-pdf"]'),
                              timeout=20) is True, "All tools lists the editor")
        check(driver.wait_for(with_args(OPEN_FILE, "letter.pdf", pdf), timeout=40) is True,
              "the editor's drop zone shows")
        path = driver.wait_for(PAGE_READY, timeout=60)
        check(path == "/edit-pdf", f"the editor shows the page ({path})")
        check(driver.wait_for(with_args(RETYPE, "Letter size", "Lêtter size"), timeout=40) is True,
              "the page's text is framed and retyped in place")
        driver.run(with_args(CLICK, ".editor-mode-buttons button:nth-child(3)"))
        check(driver.wait_for(with_args(PLACE_TEXT, WORDS), timeout=20) is True, "text placed")
        driver.run(EDITOR_SAVE)
        check(driver.wait_for(RESULT_DOWNLOAD, timeout=60) is True, "the edited PDF is written and downloaded")
        check(wait_file(saved), "the save dialog hook wrote the result")
        if os.path.exists(saved):
            check(subprocess.run(["qpdf", "--check", saved], capture_output=True).returncode == 0,
                  "the saved PDF passes qpdf --check")
            text = subprocess.run(["pdftotext", saved, "-"], capture_output=True, text=True).stdout
            check(WORDS in text and "Lêtter size" in text, f"the saved PDF holds the new and the old text ({text!r})")
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
