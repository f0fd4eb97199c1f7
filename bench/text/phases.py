#!/usr/bin/env python3
"""Where the time of PDF -> text goes in the real program: the page's probe
times each phase of the extraction of the 300-page report on its own.

    make build-test-desktop && bench/text/phases.py --program build/desktop/zarvo-pdf
"""
import argparse
import base64
import json
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "e2e_support"))
sys.path.insert(0, os.path.join(ROOT, "bench", "lib"))
from webdriver_session import Session, private_env, start_display  # noqa: E402
from processes import report_pdf  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "desktop", "zarvo-pdf"))
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--pages", type=int, default=300)
    ap.add_argument("--pdf", help="a PDF of your own instead of the report")
    ap.add_argument("--runs", type=int, default=2)
    opts = ap.parse_args()
    xvfb = start_display()
    work = tempfile.mkdtemp(prefix="zarvo-text-phases-")
    try:
        pdf = opts.pdf or os.path.join(work, "report.pdf")
        if not opts.pdf:
            report_pdf(pdf, opts.pages)
        with open(pdf, "rb") as f:
            data = base64.b64encode(f.read()).decode()
        drv = Session(opts.driver, os.path.abspath(opts.program), [], private_env(os.path.join(work, "s")), timeout=1200)
        try:
            drv.call("POST", f"/session/{drv.session}/timeouts", {"script": 1200000})
            drv.wait_loaded(300)
            print(drv.run("import('/__test__/probe/probe.js').then(() => done(true), (e) => done(String(e)))"))
            for _ in range(opts.runs):
                print(json.dumps(drv.run("window.__zarvoProbe.textPhases(arguments[0]).then(done)", data), indent=1), flush=True)
        finally:
            drv.close()
    finally:
        xvfb.terminate()
    return 0


if __name__ == "__main__":
    sys.exit(main())
