#!/usr/bin/env python3
"""Benchmark (run by hand) of the real program, a test build driven through
WebKitWebDriver under a private Xvfb, beside its references in one run:

1. reader memory: a PAGES-page report PDF at 205 %, scrolled to the end and
   back PASSES times; the web process's resident memory after each pass
   (goal: flat, within +50 MiB of the first pass), beside the renderer
   process of Debian's Chromium showing the same page with the same passes
   (the built page from APP/dist with a shell that answers nothing);
2. text of 300 generated pages: `extractText` in the program's page against
   `pdftotext` on the same file (goal: at most 1.5x);
3. idle: the program's whole process tree at the home screen (compare with
   bench/startup for MiniBrowser on a trivial page).

    make build-test-desktop
    python3 bench/program/run.py --program build/desktop/zarvo-pdf --app app [--passes 5] [--pages 318]

Launch to page 1 painted, beside evince, is bench/program/first_page.py.
"""
import argparse
import base64
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import Session, private_env, start_display  # noqa: E402

sys.path.insert(0, os.path.join(HERE, "..", "lib"))
from processes import report_pdf, rss_kib, tree, web_process  # noqa: E402


SCROLL_PASS = """
const stage = document.querySelector('.quillo-reader-stage');
const step = stage.clientHeight;
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
(async () => {
  for (let top = 0; top < stage.scrollHeight; top += step) { stage.scrollTop = top; await wait(120); }
  for (let top = stage.scrollHeight; top > 0; top -= step) { stage.scrollTop = top; await wait(120); }
  stage.scrollTop = 0; await wait(1500);
  done(true);
})();"""


def chromium_reader(app, pdf, passes, work):
    """The renderer RSS (MiB) of Chromium after each pass over the same page."""
    script = os.path.join(work, "scroll-pass.js")
    with open(script, "w") as f:
        f.write(SCROLL_PASS)
    out = subprocess.run(["node", os.path.join(HERE, "chromium_reader.mjs"), os.path.join(os.path.abspath(app), "dist"),
                          pdf, str(passes), script], check=True, capture_output=True, text=True).stdout
    return [json.loads(line)["rss"] for line in out.splitlines() if line.startswith("{")]


def print_reader_table(ours, theirs):
    print("  pass | program RSS | vs pass 1 | Chromium renderer RSS | vs pass 1")
    for n, (a, b) in enumerate(zip(ours, theirs), 1):
        print(f"  {n:4} | {a:7.0f} MiB | {a - ours[0]:+5.0f} MiB | {b:13.0f} MiB | {100 * (b / theirs[0] - 1):+5.1f} %")
    growth = ours[-1] - ours[0]
    print(f"  reader growth: program {growth:+.0f} MiB ({100 * (ours[-1] / ours[0] - 1):+.1f} %), "
          f"Chromium {theirs[-1] - theirs[0]:+.0f} MiB ({100 * (theirs[-1] / theirs[0] - 1):+.1f} %); "
          f"goal: within +50 MiB -> {'met' if growth <= 50 else 'not met'}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--app", required=True)
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--passes", type=int, default=5)
    ap.add_argument("--pages", type=int, default=318)
    opts = ap.parse_args()
    xvfb = start_display()
    work = tempfile.mkdtemp(prefix="zarvo-program-bench-")
    reader_pdf = os.path.join(work, "report.pdf")
    text_pdf = os.path.join(work, "text-300.pdf")
    report_pdf(reader_pdf, opts.pages)
    report_pdf(text_pdf, 300)
    drv = None
    try:
        drv = Session(opts.driver, opts.program, [reader_pdf], private_env(work), timeout=900)
        drv.call("POST", f"/session/{drv.session}/timeouts", {"script": 900000})
        drv.wait_loaded(300)
        drv.wait_for("done(document.querySelector('.quillo-page-sheet canvas[width]:not([width=\"0\"])') ? 1 : null)", 120)
        program = drv.program_pid()
        web = web_process(program)
        # 205 %: fit the page (100 %), then seven steps of 15 %.
        drv.run("""const key = (k) => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: k, ctrlKey: true, bubbles: true }));
                   key('0'); for (let i = 0; i < 7; i++) key('='); setTimeout(() => done(true), 1500);""")
        zoom = drv.run("done(document.querySelector('.quillo-status-zoom-val').textContent)")
        print(f"reader: {opts.pages} pages at {zoom}, web process {web}")
        ours = []
        for n in range(1, opts.passes + 1):
            drv.run(SCROLL_PASS)
            ours.append(rss_kib(web) / 1024)
            print(f"  pass {n}: web-process RSS {ours[-1]:.0f} MiB", flush=True)
        theirs = chromium_reader(opts.app, reader_pdf, opts.passes, work)
        print_reader_table(ours, theirs)

        drv.run("import('/__test__/probe/probe.js').then(() => done(true))")
        with open(text_pdf, "rb") as f:
            data = base64.b64encode(f.read()).decode()
        # Taken in turns, so that a change in the machine's load weighs on both alike.
        ours, theirs = [], []
        for _ in range(5):
            ours.append(drv.run("window.__zarvoProbe.timeExtractText(arguments[0]).then(done)", data)["ms"])
            start = time.perf_counter()
            subprocess.run(["pdftotext", text_pdf, os.devnull], check=True)
            theirs.append((time.perf_counter() - start) * 1000)
        a, b = statistics.median(ours), statistics.median(theirs)
        print(f"text of 300 pages: program {a:.0f} ms, pdftotext {b:.0f} ms, ratio {a / b:.2f}x (goal <= 1.5x)")

        drv.run("location.hash = ''; history.pushState(null, '', '/'); dispatchEvent(new PopStateEvent('popstate')); setTimeout(() => done(true), 3000)")
        total = sum(rss_kib(p) for p in tree(program)) / 1024
        print(f"idle tree RSS (after the above, at the home screen): {total:.0f} MiB")
    finally:
        if drv:
            drv.close()
        xvfb.terminate()
    return 0


if __name__ == "__main__":
    sys.exit(main())
