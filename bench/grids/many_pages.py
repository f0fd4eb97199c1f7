#!/usr/bin/env python3
"""The page grids on a 100,000-page PDF in the real program (a test build),
each beside the reader on the same file in the same run. For each grid, and
for the reader first, one program run: a one-page PDF through the screen
first (what a first use loads once is not counted), then the big file handed
to the screen's picker, and:

(the reader starts cold: its first document would stay in its tabs)

  peak     the web process's peak resident MiB (VmHWM) over the whole run
  stall    the page's longest stall while it loads, from the hand-over until
           its first card (the reader: page 1) is drawn, in ms (measured in
           the page: the longest gap of a 50 ms timer)
  first    seconds from the hand-over to the first card (page 1) drawn
  scroll   the page's longest stall while the view goes to the end and back
  idle     the same timer's longest gap over 10 s on the open screen before
           the hand-over: what the machine's load alone costs the page

Each figure is printed with its ratio to the reader's (ours / reader's),
with the load average of the run. The test (desktop/tests/program/
page_grids_e2e.py) only waits for states, with hang guards, at 3,000 pages.

    make build-test-desktop
    xvfb-run -a -s "-screen 0 1600x1000x24" bench/grids/many_pages.py --program build/desktop/zarvo-pdf
    ... --only merge,delete-pages --pages 100000
"""
import argparse
import importlib.util
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def grids_test():
    """The page grids test as a module: its PDF makers, screens and drivers."""
    path = os.path.join(ROOT, "desktop", "tests", "program", "page_grids_e2e.py")
    spec = importlib.util.spec_from_file_location("page_grids_e2e", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


# The reader as one more screen: its page 1 drawn stands for a first card.
READER = dict(tool="view-pdf", drawn="#quillo-page-1 canvas", scroller=".quillo-reader-stage")

# Notes when the first card (or page 1's canvas) is drawn, inside the page.
FIRST_PROBE = """
const [selector] = args;
clearInterval(window.__firstTimer);
window.__first = null;
window.__firstTimer = setInterval(() => {
  const found = document.querySelector(selector);
  if (found && (found.tagName === 'CANVAS' ? found.width > 0 : true)) {
    window.__first = performance.now() - window.__stall.start;
    clearInterval(window.__firstTimer);
  }
}, 50);
done(true);"""


def measure(grids, opts, tool, path, folder):
    """One program run of `tool` on `path`: answers {peak, stall, first, scroll} (None where not reached)."""
    is_reader = tool == READER["tool"]
    with grids.ProgramRun(f"zarvo-bench-grids-{tool}-") as run:
        drv = run.start(opts)
        drv.wait_loaded()
        g = grids.Grids(run, drv, tool)
        if is_reader:
            g.grid = dict(card="#quillo-page-1", nth="#quillo-page-{n}", scroller=READER["scroller"], delete="")
        figures = dict(peak=None, stall=None, first=None, scroll=None, idle=None)
        try:
            one = os.path.join(folder, "one-page.pdf")
            if not os.path.exists(one):
                grids.manual_pdf(one, 1)
            if is_reader:
                # The reader's first document stays in its tabs: it starts cold.
                pass
            else:
                grids.warm_up(g, folder)
            g.open_tool()
            g.js(grids.STALL_PROBE)
            time.sleep(10)
            figures["idle"] = g.stall()
            if tool == "merge":
                g.hand_over(path)
                g.wait("done(!!document.querySelector('.file-list-row'))", True, grids.LOAD_SECONDS)
                g.click(".merge-mode-switch .merge-mode-btn:nth-child(2)")
            else:
                g.hand_over(path)
            drawn = READER["drawn"] if is_reader else g.grid["card"] + " img"
            g.js(FIRST_PROBE, drawn)
            first = grids.wait_until(lambda: g.js("done(window.__first)"), lambda value: value is not None, grids.LOAD_SECONDS, 0.5)
            if first is not None:
                figures["first"] = first / 1000
                figures["stall"] = g.stall()
                if is_reader:
                    g.js("const a = document.querySelector(args[0]) || document.scrollingElement; a.scrollTop = a.scrollHeight; done(true)",
                         READER["scroller"])
                    time.sleep(5)
                    g.js("const a = document.querySelector(args[0]) || document.scrollingElement; a.scrollTop = 0; done(true)",
                         READER["scroller"])
                    time.sleep(5)
                else:
                    g.reach(opts.pages)
                    g.reach(1)
                figures["scroll"] = g.stall()
            figures["peak"] = round(g.peak())
        finally:
            run.stop_program(g.program)
        return figures


def ratio(ours, reference):
    if ours is None or not reference:
        return "-"
    return f"{ours / reference:.2f}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--pages", type=int, default=100_000)
    ap.add_argument("--only", help="grids to measure, comma-separated (default: every grid)")
    opts = ap.parse_args()
    opts.program = os.path.abspath(opts.program)
    grids = grids_test()
    tools = opts.only.split(",") if opts.only else list(grids.GRIDS)
    folder = tempfile.mkdtemp(prefix="zarvo-bench-grids-")
    path = os.path.join(folder, f"pages-{opts.pages}.pdf")
    grids.many_pages_pdf(path, opts.pages)
    print(f"{opts.pages:,}-page PDF, {os.path.getsize(path) >> 20} MiB; every screen beside the reader on the same file", flush=True)
    rows = []
    for tool in [READER["tool"]] + tools:
        figures = measure(grids, opts, tool, path, folder)
        figures["load"] = os.getloadavg()[0]
        rows.append((tool, figures))
        print(f"  {tool}: {figures}", flush=True)
    reference = rows[0][1]
    print(f"\n{'screen':<14} {'peak MiB':>9} {'x':>5} {'load stall ms':>14} {'x':>5} {'first s':>8} {'x':>5} {'scroll stall ms':>16} {'x':>5} {'idle ms':>8} {'load':>5}")
    for tool, f in rows:
        first = f"{f['first']:.1f}" if f["first"] else "-"
        print(f"{tool:<14} {f['peak'] or '-':>9} {ratio(f['peak'], reference['peak']):>5} {f['stall'] or '-':>14} "
              f"{ratio(f['stall'], reference['stall']):>5} {first:>8} {ratio(f['first'], reference['first']):>5} "
              f"{f['scroll'] or '-':>16} {ratio(f['scroll'], reference['scroll']):>5} {f['idle'] or '-':>8} {f['load']:>5.1f}")
    print("x: ours / the reader's, same file, same run. Load: the 1-minute load average after each screen.")
    return grids.exit_code()


if __name__ == "__main__":
    sys.exit(main())
