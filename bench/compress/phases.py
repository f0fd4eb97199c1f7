#!/usr/bin/env python3
"""Where the time of a compression goes in the real program (run by hand):
the rendering path's steps summed over the pages of bench/run-all's 20-page
200-dpi scan, the picture-page path the compression takes for such pages,
and the web view's decoding, scaling and encoding of the pictures on the
page's thread and in a worker.

    make build-test-desktop
    python3 bench/compress/phases.py --program build/desktop/zarvo-pdf
"""
import argparse
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "e2e_support"))
sys.path.insert(0, os.path.join(ROOT, "bench", "lib"))
from webdriver_session import start_display  # noqa: E402
from probe import probe_session  # noqa: E402

COMMON = os.path.join(ROOT, "bench", "lib", "common.mjs")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--pages", type=int, default=20)
    ap.add_argument("--variants", action="store_true",
                    help="only the picture drawing of each page, as compressed and with the decoder resizing")
    opts = ap.parse_args()
    xvfb = start_display()
    work = tempfile.mkdtemp(prefix="zarvo-compress-phases-")
    try:
        scan = os.path.join(work, "scan.pdf")
        subprocess.run(["node", "-e", f"import({COMMON!r}).then((m) => m.writeScanPdf({scan!r}, {opts.pages}, 200))"],
                       check=True)
        with open(scan, "rb") as f:
            data = base64.b64encode(f.read()).decode()
        drv = probe_session(opts.driver, opts.program, os.path.join(work, "s"))
        try:
            print(f"load average {os.getloadavg()[0]:.1f}; {opts.pages} pages; ms summed over the pages")
            if opts.variants:
                result = drv.run("window.__zarvoProbe.pictureDrawVariants(arguments[0]).then(done, (e) => done(String(e)))", data)
                print(json.dumps(result, indent=1))
                return 0
            for run in range(2):
                phases = drv.run("window.__zarvoProbe.compressPhases(arguments[0]).then(done, (e) => done(String(e)))", data)
                print(f"run {run + 1}:", json.dumps(phases, indent=1))
        finally:
            drv.close()
    finally:
        xvfb.terminate()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
