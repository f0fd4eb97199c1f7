#!/usr/bin/env python3
"""The page's own title bar on the real program, under a window manager.

Run under a display (xvfb-run -a -s "-screen 0 1600x1000x24"); the script
starts openbox on it. Checks, with real pointer input (xdotool): a press and
move on the title bar's brand area or empty area moves the window; a double
click there maximises and restores it, also with the pointer shaking a pixel
between its presses; the maximise button does too; the
native window title follows the name of the document in the reader.

  title_bar_e2e.py --program build/x/zarvo-pdf --driver /usr/bin/WebKitWebDriver
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import (  # noqa: E402
    Session, answer, check, exit_code, geometry, one_page_pdf, pointer_to, private_env, stop, wait_until, window_manager_ready, xdo)


# A hang guard for each wait: a wait ends when its state holds, so only a
# hang pays for it, and a machine loaded to four times its cores passes.
GUARD_S = 120


def wait_for(read, want, seconds=GUARD_S):
    """Polls `read` until it answers `want` (or a predicate on it holds); answers the last value."""
    return wait_until(read, want, max(seconds, GUARD_S), 0.1)


# Notes the click count of each press the page gets on the title bar's empty area.
PRESSES = """
const area = document.querySelector('.titlebar-drag');
if (!window.__presses) {
  window.__presses = [];
  document.addEventListener('mousedown', (e) => { if (e.target === area) window.__presses.push(e.detail); }, true);
}
window.__presses.length = 0;
done(true);
"""

# Notes when the page next gets a pointer event of the kind named.
WATCH_POINTER = """
const kind = arguments[0];
window.__pointer = false;
document.addEventListener(kind, () => { window.__pointer = true; }, { capture: true, once: true });
done(true);
"""
POINTER_SEEN = "done(window.__pointer === true)"



def double_click(drv, x, y, shake=False):
    """Double clicks at (x, y), with `shake` the pointer going a pixel after
    the first press. The page must get both presses (a window move started by
    the first would take the second). Clicks again while the page takes them
    as two single presses: on a busy machine the second can reach the display
    later than a double click allows, and a person would then click twice again."""
    pointer_to(x, y)
    for _ in range(10):
        drv.run(PRESSES)
        if shake:
            xdo("mousedown", 1, "mousemove_relative", "--sync", "1", "1", "mouseup", 1, "click", 1)
        else:
            xdo("click", "--repeat", 2, "--delay", 120, 1)
        presses = wait_for(lambda: answer(drv, "done(window.__presses.length >= 2 ? window.__presses : null)"), bool, 20)
        if not presses or 2 in presses:
            check(bool(presses), "the page gets both presses of a double click")
            return
        print(f"note: the page took the clicks as presses {presses!r}; clicking twice again")
        xdo("mousemove", x, y)
        time.sleep(1.0)


def press_maximise(drv):
    """Presses the title bar's maximise / restore button."""
    drv.run("document.querySelector('.titlebar-controls .titlebar-button:nth-child(2)').click(); done(true)")


def drag_rect(drv):
    """The title bar's empty area in the page: [left, top, width, height]."""
    return drv.run("""
      const b = document.querySelector('.titlebar-drag').getBoundingClientRect();
      done([b.left, b.top, b.width, b.height]);""")


def is_maximized(wid):
    state = subprocess.run(["xprop", "-id", str(wid), "_NET_WM_STATE"], capture_output=True, text=True).stdout
    return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True)
    opts = ap.parse_args()

    home = tempfile.mkdtemp(prefix="zarvo-titlebar-")
    env = private_env(home)
    document = os.path.join(home, "report.pdf")
    with open(document, "wb") as f:
        f.write(one_page_pdf())

    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for(window_manager_ready, True)
    drv = None
    try:
        drv = Session(opts.driver, opts.program, [document], env, timeout=60)

        # The document opened with the program is shown in the reader, and
        # its name becomes the window title.
        ready = wait_for(lambda: drv.run("done(!!document.querySelector('.desktop-titlebar'))"), True, 30)
        check(ready, "the page draws its title bar")
        wid = wait_for(lambda: xdo("search", "--onlyvisible", "--name", "Zarvo PDF").split("\n")[0], bool, 20)
        check(bool(wid), "the program's window is found")
        title = wait_for(lambda: xdo("getwindowname", wid), "report.pdf - Zarvo PDF", 20)
        check(title == "report.pdf - Zarvo PDF", f"the window title names the document ({title!r})")
        drv.run("history.back(); done(true)")
        title = wait_for(lambda: xdo("getwindowname", wid), "Zarvo PDF", 20)
        check(title == "Zarvo PDF", f"without a document the title is the product's name ({title!r})")
        wait_for(lambda: drv.run("done(!!document.querySelector('.app-home'))"), True, 20)

        # Place the window where it can move, and locate the title bar's parts on the screen.
        if is_maximized(wid):
            press_maximise(drv)
            wait_for(lambda: is_maximized(wid), False, 20)
        xdo("windowsize", wid, 1000, 700)
        xdo("windowmove", wid, 100, 80)
        placed = wait_for(lambda: geometry(wid), lambda g: g[2:] == (1000, 700) and abs(g[0] - 100) <= 50 and abs(g[1] - 80) <= 50)
        check(placed[2:] == (1000, 700), f"the window takes the size and place it is given ({placed})")
        wait_for(lambda: answer(drv, "done(innerWidth)"), 1000)
        rects = drv.run("""
          const r = (s) => { const b = document.querySelector(s).getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; };
          done({ brand: r('.titlebar-brand .titlebar-name'), drag: r('.titlebar-drag'), max: r('.titlebar-controls .titlebar-button:nth-child(2)') });""")

        def screen_point(rect, fx=0.5):
            x, y, _, _ = geometry(wid)
            return int(x + rect[0] + rect[2] * fx), int(y + rect[1] + rect[3] / 2)

        for part, rect in (("brand area", rects["brand"]), ("empty area", rects["drag"])):
            before = geometry(wid)
            px, py = screen_point(rect, 0.3)
            pointer_to(px, py)
            drv.run(WATCH_POINTER, "mousedown")
            xdo("mousedown", 1)
            check(wait_for(lambda: answer(drv, POINTER_SEEN), True) is True, f"the page gets the press on the {part}")
            xdo("mousemove", px + 12, py + 8)
            # The first movement makes the page ask the shell to start the
            # move; once it has, the window follows the pointer, which a
            # nudge of one pixel shows.
            nudges = iter(range(10**9))

            def following():
                xdo("mousemove", px + 12 + next(nudges) % 2, py + 8)
                return geometry(wid)[:2] != before[:2]

            wait_for(following, True)
            xdo("mousemove", px + 12, py + 8)
            for step in range(2, 11):
                pointer_to(px + 12 * step, py + 8 * step)
            xdo("mouseup", 1)
            followed = lambda g: 72 <= g[0] - before[0] <= 132 and 48 <= g[1] - before[1] <= 92  # noqa: E731
            wait_for(lambda: geometry(wid), followed)
            # The window manager holds the pointer while it moves the window:
            # the move has ended once the page gets the pointer's moves again.
            # They go 40 px further on, which a window still following the
            # pointer would take it out of the bounds below.
            drv.run(WATCH_POINTER, "mousemove")
            nudges = iter(range(10**9))

            def pointer_back():
                xdo("mousemove", px + 12 * 10 + 40 + next(nudges) % 2, py + 80)
                return answer(drv, POINTER_SEEN)

            check(wait_for(pointer_back, True) is True, f"the page gets the pointer again after the move by the {part}")
            after = geometry(wid)
            moved = (after[0] - before[0], after[1] - before[1])
            # The move starts once the held button has gone a few pixels, at
            # the first 12 x 8 px step, so the window follows all but the first
            # steps of the 120 x 80 px drag.
            check(72 <= moved[0] <= 132 and 48 <= moved[1] <= 92,
                  f"a press and move on the {part} moves the window ({before[:2]} -> {after[:2]})")

        # A double click on the empty area maximises, another restores.
        px, py = screen_point(rects["drag"], 0.5)
        double_click(drv, px, py)
        check(wait_for(lambda: is_maximized(wid), True, 20), "a double click on the title bar maximises the window")
        label = wait_for(lambda: drv.run("done(document.querySelector('.titlebar-controls .titlebar-button:nth-child(2)').title)"),
                         "Restore down", 20)
        check(label == "Restore down", f"the maximise button turns into restore ({label!r})")
        px, py = screen_point(drag_rect(drv), 0.5)
        double_click(drv, px, py)
        check(wait_for(lambda: is_maximized(wid), False, 20) is False, "a second double click restores it")

        # The maximise button.
        press_maximise(drv)
        check(wait_for(lambda: is_maximized(wid), True, 20), "the maximise button maximises the window")
        press_maximise(drv)
        check(wait_for(lambda: is_maximized(wid), False, 20) is False, "pressed again it restores the window")

        # A hand shakes: the pointer goes a pixel between the two presses of a
        # double click. The window does not start a move, and maximises.
        wait_for(lambda: answer(drv, "done(innerWidth)"), 1000)
        px, py = screen_point(drag_rect(drv), 0.5)
        double_click(drv, px, py, shake=True)
        check(wait_for(lambda: is_maximized(wid), True, 20), "a double click with a shake between its presses maximises")
        press_maximise(drv)
        check(wait_for(lambda: is_maximized(wid), False, 20) is False, "the maximise button restores it again")
    finally:
        if drv:
            drv.close()
        stop(wm)
        shutil.rmtree(home, ignore_errors=True)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
