#!/usr/bin/env python3
"""Benchmark (run by hand): printing a page, in the real program, beside
poppler's own print path (`pdftocairo -pdf`) on the same file, in one run.

Rows: one A4 page of 1,000 / 2,000 / 5,000 / 20,000 coloured strokes with
text, a 600 dpi A3 scan (a 70 MP JPEG) and one page drawing a 40000 x 40000
picture (a picture bomb); the files are made by desktop/tests/print/print_fixtures.py.

Method. The test build runs on a private Xvfb screen, driven through
WebKitWebDriver; the print-to-file hook answers GTK's print dialog with its
file printer. For each row, in turns, --runs times: the page hands the file to
the shell's print_pdf and the clock runs from the call to the shell's answer
(the dialog's answer by the hook, every page drawn and written); meanwhile the
page calls a cheap shell command every 20 ms and keeps the longest wait of any
call that no stall of the page itself overlapped (the UI thread's longest
block; it includes GTK building its print dialog on the UI thread, each
print). A warm-up print comes first. Then `pdftocairo -pdf` on the same file, timed from spawn to exit.
Each row prints the medians, their ratio (ours / pdftocairo), what the printed
file holds (pictures as pdfimages lists them, fonts) and the machine's load.

    make build-test-desktop
    python3 bench/print/run.py --program build/desktop/zarvo-pdf [--runs 3] [--rows 1k,20k]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "e2e_support"))
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "print"))
from print_fixtures import drawings_pdf, picture_bomb, scan_pdf  # noqa: E402
from print_responsive_e2e import Printing, longest_shell_stall, printed_fonts, printed_pictures  # noqa: E402
from webdriver_session import private_env, start_display  # noqa: E402

ROWS = ("1k", "2k", "5k", "20k", "scan", "bomb")


def make(row, folder):
    path = os.path.join(folder, f"{row}.pdf")
    if row.endswith("k"):
        drawings_pdf(path, [int(row[:-1]) * 1000])
    elif row == "scan":
        scan_pdf(path, os.path.join(folder, "scan.jpg"))
    else:
        picture_bomb(path, pages=1)
    return path


def load():
    return os.getloadavg()[0]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--rows", default=",".join(ROWS))
    opts = ap.parse_args()
    rows = [r for r in opts.rows.split(",") if r]
    program = os.path.abspath(opts.program)
    xvfb = start_display()
    with tempfile.TemporaryDirectory(prefix="zarvo-bench-print-") as home:
        printed = os.path.join(home, "printed.pdf")
        env = private_env(os.path.join(home, "xdg"))
        env["ZARVO_TEST_PRINT_TO_FILE"] = printed
        drv = Printing(opts.driver, program, [], env, cwd=home, timeout=120)
        try:
            drv.wait_loaded()
            # The first print also loads GTK's print backends: a warm-up print
            # keeps that out of the first row.
            drv.start_print(make("1k", home))
            drv.wait_print(3600)
            print(f"{'row':6} {'ours s':>8} {'pdftocairo s':>13} {'ratio':>6} {'UI block ms':>12}  load  printed", flush=True)
            for row in rows:
                path = make(row, home)
                ours, reference, blocks, loads = [], [], [], []
                held = ""
                for _ in range(opts.runs):
                    loads.append(load())
                    drv.start_print(path)
                    state = drv.wait_print(3600)
                    if not state or state["answer"] != {"status": 200, "value": "printed"}:
                        held = f"not printed: {state and state['answer']}"
                        break
                    ours.append(state["ms"] / 1000)
                    blocks.append(longest_shell_stall(state))
                    pictures = printed_pictures(printed)
                    held = (f"{len(pictures)} picture(s) {pictures[:2]}, fonts {printed_fonts(printed)}")
                    started = time.monotonic()
                    subprocess.run(["pdftocairo", "-pdf", path, os.path.join(home, "reference.pdf")],
                                   capture_output=True, check=True)
                    reference.append(time.monotonic() - started)
                if not ours:
                    print(f"{row:6} {held}", flush=True)
                    continue
                a, b = statistics.median(ours), statistics.median(reference)
                print(f"{row:6} {a:8.2f} {b:13.2f} {a / b:6.2f} {max(blocks):12d} {statistics.median(loads):5.1f}  {held}",
                      flush=True)
        finally:
            drv.close()
            xvfb.terminate()
    return 0


if __name__ == "__main__":
    sys.exit(main())
