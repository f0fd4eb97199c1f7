#!/usr/bin/env python3
"""SVG to PDF in the real program (a test build) through WebKitWebDriver under
a display: an SVG of a few hundred bytes declaring nine levels of ten nested
entities, which the web view's XML parser expands without a bound, ends
within seconds with the screen's refusal, and so does a plain SVG that
embeds it as a base64 data address; the page keeps working: a plain SVG
with a document type declaration naming its DTD converts afterwards into a
PDF of one picture.

Run: xvfb-run -a python3 hostile_svg_in_program.py --program zarvo-pdf \
       --driver WebKitWebDriver
"""
import base64
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import (ProgramRun, OPEN_FILE, check, exit_code, program_options, wait_file,  # noqa: E402
                               with_args)

# Seconds the refusal may take; the parser held the page for over nine minutes.
REFUSAL_SECONDS = 10

GO = """
const path = arguments[0];
if (location.pathname !== path) location.href = path;
done(true);
"""

CONVERT = """
const button = document.querySelector('.single-tool-card .convert-primary-btn');
if (!button) { done(null); } else { button.click(); done(true); }
"""

STATUS = """
const status = document.querySelector('.status-alert');
done(status ? status.textContent : null);
"""

CHOOSE_ANOTHER = """
const button = document.querySelector('.single-tool-card .tool-bottom-actions .btn-secondary');
if (!button) { done(null); } else { button.click(); done(true); }
"""

DOWNLOAD = """
const button = document.querySelector('.result-primary-actions .btn-primary');
const status = document.querySelector('.status-alert');
if (status) { done('status: ' + status.textContent); }
else if (!button) { done(null); } else { button.click(); done(true); }
"""


def billion_laughs():
    lines = ['<!ENTITY lol0 "lol">']
    lines += [f'<!ENTITY lol{n} "{("&lol%d;" % (n - 1)) * 10}">' for n in range(1, 10)]
    return ('<?xml version="1.0"?>\n<!DOCTYPE svg [\n' + "\n".join(lines) + '\n]>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><text y="20">&lol9;</text></svg>')


def embedding(svg):
    """A plain SVG drawing `svg` as a picture of its own, given as a base64 data address."""
    address = "data:image/svg+xml;base64," + base64.b64encode(svg.encode()).decode("ascii")
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><image width="100" height="100" href="{address}"/></svg>'


PLAIN = ('<?xml version="1.0"?>\n<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" '
         '"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">\n'
         '<svg xmlns="http://www.w3.org/2000/svg" width="120" height="160">'
         '<rect width="120" height="160" fill="#c03020"/></svg>')


def choose(driver, name, text):
    driver.run(GO, "/svg-to-pdf")
    data = base64.b64encode(text.encode()).decode("ascii")
    given = driver.wait_for(with_args(OPEN_FILE, name, data), timeout=40) is True
    check(given, f"the drop zone takes {name}")
    return given and driver.wait_for(CONVERT, timeout=30) is True


def main():
    opts = program_options()
    laughs = billion_laughs()
    check(len(laughs) < 1000, f"the hostile SVG is small ({len(laughs)} bytes)")

    with ProgramRun("zarvo-hostile-svg-") as program:
        saved = program.save_to("plain.pdf")
        driver = program.start(opts, [])

        for name, text in (("laughs.svg", laughs), ("embeds-laughs.svg", embedding(laughs))):
            if not choose(driver, name, text):
                check(False, f"svg-to-pdf starts converting {name}")
                continue
            started = time.monotonic()
            status = driver.wait_for(STATUS, timeout=REFUSAL_SECONDS + 20)
            seconds = time.monotonic() - started
            print(f"{name} refused after {seconds:.1f} s", flush=True)
            check(status is not None and "declares its own entities" in status,
                  f"{name} is refused with the screen's text ({status!r})")
            check(seconds < REFUSAL_SECONDS, f"the refusal comes within {REFUSAL_SECONDS} s ({seconds:.1f} s)")
            # The page still answers.
            check(driver.wait_for(CHOOSE_ANOTHER, timeout=20) is True, "the screen takes another file")

        if choose(driver, "plain.svg", PLAIN):
            answer = driver.wait_for(DOWNLOAD, timeout=60)
            check(answer is True, f"the plain SVG converts and is downloaded ({answer})")
            check(wait_file(saved), "the save dialog hook wrote the PDF")
            if os.path.exists(saved):
                check(subprocess.run(["qpdf", "--check", saved], capture_output=True).returncode == 0,
                      "the PDF passes qpdf --check")
                images = subprocess.run(["pdfimages", "-list", saved], capture_output=True, text=True).stdout
                check(len(images.strip().splitlines()) - 2 == 1, "the PDF holds the one picture")
        else:
            check(False, "svg-to-pdf takes the plain SVG")
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
