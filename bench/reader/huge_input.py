#!/usr/bin/env python3
"""How long the reader takes on the hostile PDFs of its huge-input test
(desktop/tests/reader/reader_huge_input_e2e.py makes them), each beside
poppler on the same file in the same run, the two taken in turns:

  pages   100,000 pages sharing one content stream: from the program's start
          with the file to page 1 painted, vs `pdftoppm` drawing page 1
  bomb    page 2 inflating to a gigabyte of zeros: from the program's start
          with the file to page 2's message shown, vs `pdftoppm` drawing page 2

The ratio is ours / pdftoppm of each pair (min / median). The test itself
only waits for these states, with hang guards far above these figures.

    make build-test-desktop && bench/reader/huge_input.py --program build/desktop/zarvo-pdf
    bench/reader/huge_input.py --only pages --runs 5 --pages 20000
"""
import argparse
import importlib.util
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "e2e_support"))
from webdriver_session import private_env, start_display  # noqa: E402


def huge_test():
    """The huge-input test as a module: its PDF makers and its reader driver."""
    path = os.path.join(ROOT, "desktop", "tests", "reader", "reader_huge_input_e2e.py")
    spec = importlib.util.spec_from_file_location("reader_huge_input_e2e", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def poppler_ms(pdf, page, work):
    """Milliseconds `pdftoppm` takes to draw one page of `pdf` at 72 dpi."""
    start = time.perf_counter()
    subprocess.run(["pdftoppm", "-f", str(page), "-l", str(page), "-r", "72", "-png", pdf, os.path.join(work, "poppler")],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1000


def program_ms(huge, opts, pdf, folder, reached, guard):
    """Milliseconds from the program's start with `pdf` until `reached(driver)`
    holds, with the web process's peak resident MiB; None when it never did."""
    start = time.perf_counter()
    drv = huge.Reader(opts.driver, opts.program, [pdf], private_env(folder), timeout=300)
    try:
        program = drv.program_pid()
        web = lambda: huge.web_processes(program)  # noqa: E731
        held, peak = huge.peak_while(web, guard, lambda: reached(drv))
        took = (time.perf_counter() - start) * 1000
        return (took if held else None), peak
    finally:
        drv.close()


def measure(opts, work, emit=print):
    huge = huge_test()
    rows = []
    cases = []
    if "pages" in opts.only:
        pdf = os.path.join(work, "many-pages.pdf")
        huge.many_pages_pdf(pdf, opts.pages)
        cases.append((f"{opts.pages:,}-page PDF: start to page 1 painted", pdf, 1,
                      lambda drv: (drv.painted(1) or 0) > 0))
    if "bomb" in opts.only:
        pdf = os.path.join(work, "flate-bomb.pdf")
        huge.flate_bomb_pdf(pdf, 1024)
        cases.append(("Flate bomb (1 GiB on page 2): start to page 2's message", pdf, 2,
                      lambda drv: drv.page_error(2) is not None))
    for name, pdf, page, reached in cases:
        ours, theirs, peaks = [], [], []
        for n in range(opts.runs):
            took, peak = program_ms(huge, opts, pdf, os.path.join(work, f"run-{len(rows)}-{n}"), reached, opts.guard)
            if took is None:
                emit(f"  {name}: not reached within {opts.guard:.0f} s (run {n + 1})")
                continue
            ours.append(took)
            peaks.append(peak)
            theirs.append(poppler_ms(pdf, page, work))
        if not ours:
            rows.append((name, "never", "-", "-", ""))
            continue
        ratios = [a / b for a, b in zip(ours, theirs)]
        row = (name, f"{statistics.median(ours):.0f} ms", f"pdftoppm page {page} {statistics.median(theirs):.0f} ms",
               f"{min(ratios):.2f}x / {statistics.median(ratios):.2f}x",
               f"web process peak {max(peaks):.0f} MiB; load average {os.getloadavg()[0]:.1f}")
        emit("ROW " + " | ".join(row))
        rows.append(row)
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "desktop", "zarvo-pdf"))
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--runs", type=int, default=3, help="pairs per row")
    ap.add_argument("--pages", type=int, default=100_000, help="pages of the many-page PDF")
    ap.add_argument("--only", default="pages,bomb", help="comma-separated rows: pages, bomb")
    ap.add_argument("--guard", type=float, default=900, help="seconds after which a run counts as never reaching its state")
    opts = ap.parse_args()
    opts.program = os.path.abspath(opts.program)
    opts.only = [r.strip() for r in opts.only.split(",") if r.strip()]
    xvfb = start_display()
    work = tempfile.mkdtemp(prefix="zarvo-bench-huge-")
    print(f"program {opts.program}; load average {os.getloadavg()[0]:.1f}", flush=True)
    try:
        rows = measure(opts, work, lambda line: print(line, flush=True))
    finally:
        xvfb.terminate()
        shutil.rmtree(work, ignore_errors=True)
    print("\n| what a person waits for | ours | reference | paired ratio (min / median) | notes |")
    print("|---|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
