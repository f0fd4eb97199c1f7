#!/usr/bin/env python3
"""Where the time of an OCR run goes in the real program (run by hand): the
engine's own reports of its start (core loaded, compiled module instantiated,
trained data read, engine initialised), recognition and ending, for several
runs in a row in one page's life, the first one cold; beside them the
`tesseract` CLI's time on the same picture (bench/run-all's OCR page), one
thread, with its default page segmentation and with the engine library's.

    make build-test-desktop
    python3 bench/ocr/phases.py --program build/desktop/zarvo-pdf
"""
import argparse
import base64
import gzip
import os
import shutil
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "e2e_support"))
sys.path.insert(0, os.path.join(ROOT, "bench", "lib"))
from webdriver_session import start_display  # noqa: E402
from probe import load_run_all, probe_session  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--runs", type=int, default=4)
    opts = ap.parse_args()
    bench = load_run_all()
    xvfb = start_display()
    work = tempfile.mkdtemp(prefix="zarvo-ocr-phases-")
    try:
        png, pgm, _ = bench.ocr_page(work)
        with open(pgm, "rb") as f:
            data = base64.b64encode(f.read()).decode()
        tessdata = os.path.join(work, "tessdata")
        os.makedirs(tessdata)
        model = os.path.join(ROOT, "app", "node_modules", "@tesseract.js-data", "eng", "4.0.0_best_int", "eng.traineddata.gz")
        with gzip.open(model) as src, open(os.path.join(tessdata, "eng.traineddata"), "wb") as dst:
            shutil.copyfileobj(src, dst)
        env = dict(os.environ, OMP_THREAD_LIMIT="1")
        cli = ["tesseract", png, "stdout", "--oem", "1", "-l", "eng", "--tessdata-dir", tessdata]
        drv = probe_session(opts.driver, opts.program, os.path.join(work, "s"))
        try:
            print(f"load average {os.getloadavg()[0]:.1f}")
            runs = drv.run("window.__zarvoProbe.ocrPhases(arguments[0], 'eng', arguments[1]).then(done, (e) => done(String(e)))",
                           data, opts.runs)
            if isinstance(runs, str):
                raise RuntimeError(runs)
            print("wasm features:", drv.run("window.__zarvoProbe.wasmFeatures().then(done, (e) => done(String(e)))"))
            prep = drv.run("window.__zarvoProbe.ocrPreparation(5).then(done, (e) => done(String(e)))")
            print(f"picture preparation in the page (median of 5): {prep}")
            for k, r in enumerate(runs):
                print(f"run {k + 1}: {r['marks']}")
                for line in r["trace"]:
                    print("   ", line)
        finally:
            drv.close()
        for name, extra in (("CLI, default page segmentation (3)", []), ("CLI, page segmentation 6", ["--psm", "6"])):
            times = [bench.timed(cli + extra, env=env) for _ in range(opts.runs)]
            print(f"{name}: median {statistics.median(times):.0f} ms of {[round(t) for t in times]}")
    finally:
        xvfb.terminate()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
