#!/usr/bin/env python3
"""The reader's window stays in place under the wheel, on the real program.

Run under a display (xvfb-run -a -s "-screen 0 1600x1000x24"); the script
starts openbox on it. The program opens a PDF with text (so the rendering
library has drawn its text layer) in a 1280 x 800 window; the wheel, turned
with real pointer input (xdotool) over the title bar, the menu row, the
ribbon and the document tabs, scrolls nothing: the page's body stays the
window's height and the menu row stays right under the title bar. A turn
over the pages after each bar, which scrolls them, shows that the turns
before it have been taken.

  reader_wheel_e2e.py --program build/x/zarvo-pdf --driver /usr/bin/WebKitWebDriver \
      --fixture app/tests/fixtures/generated/twenty.pdf
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import (  # noqa: E402
    Session, answer, check, exit_code, geometry, pointer_to, private_env, stop, wait_until, window_manager_ready, xdo)

# A hang guard for each wait: a wait ends when its state holds, so only a
# hang pays for it, and a machine loaded to four times its cores passes.
GUARD_S = 120
WINDOW = (1280, 800)
BARS = (".desktop-titlebar", ".quillo-tab-strip", ".quillo-ribbon-panel", ".quillo-doc-tabs-bar")

PLACE = """
const strip = document.querySelector('.quillo-tab-strip');
done({
  scrolled: (document.scrollingElement || document.documentElement).scrollTop,
  bodyHeight: Math.round(document.body.getBoundingClientRect().height),
  menuRowTop: strip ? Math.round(strip.getBoundingClientRect().top) : null,
});
"""


def wait_for(read, want, seconds=GUARD_S):
    """Polls `read` until it answers `want` (or a predicate on it holds); answers the last value."""
    return wait_until(read, want, max(seconds, GUARD_S), 0.1)


def centre_on_screen(drv, wid, selector):
    """The screen point at the centre of the page's element `selector`."""
    rect = drv.run("const b = document.querySelector(%r).getBoundingClientRect(); done([b.left, b.top, b.width, b.height]);" % selector)
    x, y, _, _ = geometry(wid)
    return int(x + rect[0] + rect[2] / 2), int(y + rect[1] + rect[3] / 2)


def turn_wheel(drv, wid, selector, turns):
    px, py = centre_on_screen(drv, wid, selector)
    pointer_to(px, py)
    xdo("click", "--repeat", turns, "--delay", 80, 5)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True)
    ap.add_argument("--fixture", required=True)
    opts = ap.parse_args()

    home = tempfile.mkdtemp(prefix="zarvo-reader-wheel-")
    env = private_env(home)
    document = os.path.join(home, "pages.pdf")
    shutil.copyfile(opts.fixture, document)

    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for(window_manager_ready, True)
    drv = None
    try:
        drv = Session(opts.driver, opts.program, [document], env, timeout=60)
        drawn = wait_for(lambda: answer(drv, "done(!!document.querySelector('#quillo-page-1 .textLayer span'))"), True)
        check(drawn is True, "the reader draws the document's first page with its text layer")
        wid = wait_for(lambda: xdo("search", "--onlyvisible", "--name", "Zarvo PDF").split("\n")[0], bool, 20)
        check(bool(wid), "the program's window is found")
        if not drawn or not wid:
            return exit_code()
        xdo("windowsize", wid, *WINDOW)
        xdo("windowmove", wid, 40, 40)
        sized = wait_for(lambda: answer(drv, "done([innerWidth, innerHeight])"), list(WINDOW))
        check(sized == list(WINDOW), f"the window takes the size it is given ({sized})")
        title_bottom = drv.run("done(Math.round(document.querySelector('.desktop-titlebar').getBoundingClientRect().bottom))")
        unmoved = {"scrolled": 0, "bodyHeight": WINDOW[1], "menuRowTop": title_bottom}
        start = drv.run(PLACE)
        check(start == unmoved, f"at the start the body is the window's height, the menu row under the title bar ({start})")

        for bar in BARS:
            turn_wheel(drv, wid, bar, 3)
            before = drv.run("done(document.querySelector('.quillo-reader-stage').scrollTop)")
            turn_wheel(drv, wid, ".quillo-reader-stage", 1)
            scrolled = wait_for(lambda: answer(drv, "done(document.querySelector('.quillo-reader-stage').scrollTop)"),
                                lambda top: top is not None and top > before)
            check(scrolled is not None and scrolled > before, f"a turn over the pages scrolls them (after {bar})")
            place = drv.run(PLACE)
            check(place == unmoved, f"the wheel over {bar} scrolls nothing outside the pages ({place})")
    finally:
        if drv:
            drv.close()
        stop(wm)
        shutil.rmtree(home, ignore_errors=True)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
