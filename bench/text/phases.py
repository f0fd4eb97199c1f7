#!/usr/bin/env python3
"""Where the time of PDF -> text goes in the real program: the page's probe
times each phase of the extraction of the 300-page report on its own; then
the processor time each thread of the program spends on one run of the PDF
to text screen (file handed over to Download button) and on one extraction
alone, beside pdftotext's. Processor time, unlike waiting time, is little
changed by other work on the machine.

    make build-test-desktop && bench/text/phases.py --program build/desktop/zarvo-pdf
"""
import argparse
import base64
import collections
import json
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "e2e_support"))
sys.path.insert(0, os.path.join(ROOT, "bench", "lib"))
from webdriver_session import start_display  # noqa: E402
from processes import report_pdf, thread_times, tree  # noqa: E402
from probe import load_run_all, probe_session  # noqa: E402

run_all = load_run_all()


def spent(before, after):
    """Processor ms spent between two readings, by thread name (a process's main thread marked #main)."""
    by = collections.Counter()
    for key, ms in after.items():
        pid, task, name = key
        by[name + ("#main" if str(pid) == task else "")] += ms - before.get(key, 0)
    return {name: round(ms) for name, ms in by.most_common() if ms >= 20}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "desktop", "zarvo-pdf"))
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--pages", type=int, default=300)
    ap.add_argument("--pdf", help="a PDF of your own instead of the report")
    ap.add_argument("--runs", type=int, default=2)
    ap.add_argument("--threads-only", action="store_true", help="skip the probe's phases")
    opts = ap.parse_args()
    xvfb = start_display()
    work = tempfile.mkdtemp(prefix="zarvo-text-phases-")
    try:
        pdf = opts.pdf or os.path.join(work, "report.pdf")
        if not opts.pdf:
            report_pdf(pdf, opts.pages)
        with open(pdf, "rb") as f:
            data = base64.b64encode(f.read()).decode()
        drv = probe_session(opts.driver, opts.program, os.path.join(work, "s"))
        try:
            for _ in range(0 if opts.threads_only else opts.runs):
                print(json.dumps(drv.run("window.__zarvoProbe.textPhases(arguments[0]).then(done)", data), indent=1), flush=True)
            program = drv.program_pid()
            extract = "window.__zarvoProbe.timeExtractText(arguments[0], arguments[1]).then(done)"
            drv.run(run_all.TEXT_SCREEN, data)
            for _ in range(opts.runs):
                for what, script, args in (("screen", run_all.TEXT_SCREEN, (data,)),
                                           ("extraction, one worker", extract, (data, 0)),
                                           ("extraction as shipped", extract, (data, "shared"))):
                    time.sleep(1)
                    before = thread_times(tree(program))
                    took = drv.run(script, *args)
                    after = thread_times(tree(program))
                    print(f"{what}: {took['ms']:.0f} ms; processor ms by thread {spent(before, after)}", flush=True)
                start = os.times()
                subprocess.run(["pdftotext", pdf, os.devnull], check=True)
                end = os.times()
                print(f"pdftotext: processor {(end.children_user + end.children_system - start.children_user - start.children_system) * 1000:.0f} ms")
            print(f"load average {os.getloadavg()[0]:.1f}")
        finally:
            drv.close()
    finally:
        xvfb.terminate()
    return 0


if __name__ == "__main__":
    sys.exit(main())
