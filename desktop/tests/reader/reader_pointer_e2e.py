#!/usr/bin/env python3
"""The reader's snapshot drags and the reach of its chrome under the mouse, on the real program.

Run under a display (xvfb-run -a -s "-screen 0 1600x1000x24"); the script
starts openbox on it. Real pointer input (xdotool) throughout.

Snapshots: in the snapshot mode, drags from the grey margin beside the page
and on the page, in the orders a person makes them. Every drag ends: a drag
covering part of the page copies it (the toast tells, the clipboard holds a
PNG picture), one covering nothing ends with nothing selected and no box
left on the page.

Reach: at 900 and at 1280 px, in English and in Vietnamese, each tab of the
tab row and each control of the ribbon, and the open search box's close
button, is brought into the window with the plain wheel over its row and is
then the element under the pointer at its middle; the tabs that stay in the
reader and the close button are clicked. No group caption lies under the
ribbon's scroll bar, found on a screenshot of the panel as it scrolls.

  reader_pointer_e2e.py --program build/x/zarvo-pdf --driver /usr/bin/WebKitWebDriver \
      --fixture app/tests/fixtures/generated/twenty.pdf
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
    Session, answer, check, exit_code, geometry, pointer_to, private_env, stop, wait_until, window_manager_ready, xdo)

GUARD_S = 180
HEIGHT = 800
SNAPSHOT_WIDTH = 1280
# A scroll bar: a run of one colour at least this long in a row of the panel.
BAR_RUN_PX = 120

SELECTION = "const s = window.getSelection(); const at = s?.anchorNode; done({text: String(s || '').slice(0, 60), " \
            "collapsed: s?.isCollapsed ?? true, in: at ? ((at.parentElement || at).className || (at.parentElement || at).tagName) : null})"
MARQUEE = "done(document.querySelectorAll('.quillo-snapshot-marquee').length)"
TOAST = "done(document.querySelector('.quillo-reader-toast')?.textContent || '')"
SHEET = """const b = document.getElementById('quillo-page-1').getBoundingClientRect();
done([b.left, b.top, b.width, b.height]);"""

# The controls of the chrome, with the row each lies in.
CONTROLS = """
const items = [];
const add = (selector, row, label) => document.querySelectorAll(selector).forEach((e, i) =>
  items.push({ selector, index: i, row, label: label(e) }));
add('.quillo-tab-strip button', '.quillo-tab-strip', (e) => e.textContent.trim());
add('.quillo-ribbon-panel button', '.quillo-ribbon-panel', (e) => e.getAttribute('title') || e.getAttribute('aria-label') || e.textContent.trim());
done(items);
"""
PLACE = """const [selector, index] = args;
const e = document.querySelectorAll(selector)[index];
if (!e) { done(null); return; }
const b = e.getBoundingClientRect();
const x = b.left + b.width / 2, y = b.top + b.height / 2;
const inside = x >= 0 && x < innerWidth && y >= 0 && y < innerHeight;
const hit = inside ? document.elementFromPoint(x, y) : null;
done({ x, y, left: b.left, right: b.right, inside, under: !!hit && (hit === e || e.contains(hit)) });
"""
CAPTIONS = """const p = document.querySelector('.quillo-ribbon-panel').getBoundingClientRect();
done({ panel: [p.left, p.top, p.right, p.bottom],
  captions: [...document.querySelectorAll('.quillo-group-caption')].map((c) => { const b = c.getBoundingClientRect(); return [c.textContent, b.left, b.top, b.right, b.bottom]; }) });
"""


def wait_for(read, want, seconds=GUARD_S):
    return wait_until(read, want, max(seconds, GUARD_S), 0.1)


def run_with(drv, script, *args):
    import json
    return answer(drv, "const args = %s;\n" % json.dumps(list(args)) + script)


def to_screen(wid, x, y):
    wx, wy, _, _ = geometry(wid)
    return int(wx + x), int(wy + y)


def drag(wid, start, end):
    """A press, a move in steps at a person's pace, and a release."""
    sx, sy = to_screen(wid, *start)
    ex, ey = to_screen(wid, *end)
    pointer_to(sx, sy)
    time.sleep(0.15)
    xdo("mousedown", 1)
    for k in range(1, 9):
        pointer_to(int(sx + (ex - sx) * k / 8), int(sy + (ey - sy) * k / 8))
        time.sleep(0.05)
    time.sleep(0.15)
    xdo("mouseup", 1)


def clipboard_has_png(env):
    out = subprocess.run(["xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"], env=env,
                         capture_output=True, text=True, timeout=30).stdout
    return "image/png" in out.split()


def clear_clipboard(env):
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=b"", env=env, timeout=30)


def snapshots(drv, wid, env):
    xdo("windowsize", wid, SNAPSHOT_WIDTH, HEIGHT)
    wait_for(lambda: answer(drv, "done(innerWidth)"), SNAPSHOT_WIDTH)
    camera = run_with(drv, PLACE, '.quillo-ribbon-panel button', 2)
    pointer_to(*to_screen(wid, camera["x"], camera["y"]))
    xdo("click", 1)
    mode = wait_for(lambda: answer(drv, "done(document.querySelector('.quillo-reader-stage')?.dataset.mode)"), "snapshot")
    check(mode == "snapshot", f"the SnapShot button turns the snapshot mode on ({mode})")
    left, top, width, _ = drv.run(SHEET)
    margin = (left - 40, top + 120)
    check(left > 60, f"the page has a grey margin beside it at {SNAPSHOT_WIDTH} px ({left:.0f} px)")
    on_page = lambda dx, dy: (left + dx, top + dy)  # noqa: E731
    # Each row: what the drags are, then whether the last one copies.
    cases = [
        ("a drag on the page", [(on_page(60, 60), on_page(260, 200))], True),
        ("a drag from the margin onto the page", [(margin, on_page(200, 260))], False),
        ("a drag within the margin", [(margin, (margin[0] + 20, margin[1] + 150))], False),
        ("a drag on the page after one from the margin", [(margin, on_page(200, 260)), (on_page(60, 300), on_page(300, 420))], True),
        ("a drag from the page out into the margin", [(on_page(150, 80), (margin[0], margin[1] + 100))], True),
    ]
    for what, drags, copies in cases:
        clear_clipboard(env)
        # The toast of the drag before goes by itself (2.5 s).
        wait_for(lambda: answer(drv, TOAST), "", 30)
        for start, end in drags:
            drag(wid, start, end)
            ended = wait_for(lambda: answer(drv, MARQUEE), 0, 20)
            check(ended == 0, f"{what}: the drag ends with no box left on the page ({ended})")
            selection = answer(drv, SELECTION)
            check(selection is not None and selection["collapsed"] and selection["text"].strip() == "",
                  f"{what}: nothing is selected after the drag ({selection})")
        if copies:
            toast = wait_for(lambda: answer(drv, TOAST), lambda t: bool(t), 30)
            check(toast == "Snapshot copied to clipboard", f"{what}: the toast tells the copy ({toast!r})")
            check(wait_for(lambda: clipboard_has_png(env), True, 30) is True, f"{what}: the clipboard holds a PNG picture")
        else:
            time.sleep(1.0)
            toast = answer(drv, TOAST)
            check(toast == "", f"{what}: nothing is copied ({toast!r})")
    # Back to the select mode for what follows.
    select = run_with(drv, PLACE, '.quillo-ribbon-panel button', 1)
    pointer_to(*to_screen(wid, select["x"], select["y"]))
    xdo("click", 1)
    wait_for(lambda: answer(drv, "done(document.querySelector('.quillo-reader-stage')?.dataset.mode)"), "select")


def bring_into_view(drv, wid, control):
    """Turns the wheel over the control's row, towards it, until it is under the pointer; its place then."""
    for _ in range(60):
        place = run_with(drv, PLACE, control["selector"], control["index"])
        if place is None:
            return None
        if place["inside"] and place["under"] and place["left"] >= 0 and place["right"] <= drv.width:
            return place
        row = drv.run("const b = document.querySelector(%r).getBoundingClientRect(); done([b.left + b.width / 2, b.top + b.height / 2]);"
                      % control["row"])
        pointer_to(*to_screen(wid, row[0], row[1]))
        xdo("click", "--repeat", 2, "--delay", 60, 5 if place["right"] > drv.width else 4)
    return run_with(drv, PLACE, control["selector"], control["index"])


def scroll_bar_rows(env, wid, panel):
    """The rows of the panel (window y) where a screenshot shows a long run of one colour: the scroll bar."""
    x, y, _, _ = geometry(wid)
    left, top, right, bottom = (int(v) for v in panel)
    shot = subprocess.run(["import", "-window", "root", "-crop", f"{right - left}x{bottom - top}+{x + left}+{y + top}",
                           "+repage", "-depth", "8", "rgb:-"], env=env, capture_output=True, timeout=60).stdout
    width = right - left
    rows = []
    background = None
    for r in range((bottom - top)):
        line = shot[r * width * 3:(r + 1) * width * 3]
        if len(line) < width * 3:
            break
        best, run, prev = 0, 0, None
        for c in range(width):
            px = line[c * 3:c * 3 + 3]
            run = run + 1 if px == prev else 1
            prev = px
            if run > best:
                best, colour = run, px
        if r == 0:
            background = line[0:3]
        if best >= BAR_RUN_PX and colour != background and colour != b"\xff\xff\xff":
            rows.append(top + r)
    return rows


def reach(drv, wid, env, width, language):
    xdo("windowsize", wid, width, HEIGHT)
    sized = wait_for(lambda: answer(drv, "done(innerWidth)"), width)
    check(sized == width, f"the window takes the width {width} px ({sized})")
    drv.width = width
    # The open search box, for its close button.
    xdo("key", "--delay", 120, "ctrl+f")
    wait_for(lambda: answer(drv, "done(!!document.querySelector('.quillo-search-close-btn') || null)"), True)
    xdo("type", "--delay", 90, "page")
    xdo("key", "--delay", 120, "Return")
    controls = answer(drv, CONTROLS) or []
    check(len(controls) > 20, f"{language} at {width} px: the chrome's controls are listed ({len(controls)})")
    unreachable = []
    for control in controls:
        place = bring_into_view(drv, wid, control)
        if not place or not place["under"]:
            unreachable.append(control["label"])
    check(not unreachable, f"{language} at {width} px: every tab and control is brought under the mouse ({unreachable})")

    # Clicks on the tabs that keep the reader open, the last one first.
    for label in (["Help", "View", "File"] if language == "en" else ["Trợ giúp", "Xem", "Tệp"]):
        tabs = [c for c in controls if c["row"] == ".quillo-tab-strip" and c["label"] == label]
        if not tabs:
            check(False, f"{language} at {width} px: the tab {label!r} is shown")
            continue
        place = bring_into_view(drv, wid, tabs[0])
        pointer_to(*to_screen(wid, place["x"], place["y"]))
        xdo("click", 1)
        chosen = wait_for(lambda: answer(drv, "done(document.querySelector('.quillo-tab-btn.is-active')?.textContent)"), label, 20)
        check(chosen == label, f"{language} at {width} px: a click on {label!r} selects it ({chosen!r})")

    # The scroll bar, shown as the panel moves, lies below every caption.
    panel_row = [c for c in controls if c["row"] == ".quillo-ribbon-panel"]
    if panel_row:
        bring_into_view(drv, wid, panel_row[0])
        geometry_now = answer(drv, CAPTIONS)
        row = drv.run("const b = document.querySelector('.quillo-ribbon-panel').getBoundingClientRect(); done([b.left + b.width / 2, b.top + 20]);")
        pointer_to(*to_screen(wid, row[0], row[1]))
        xdo("click", 5)
        time.sleep(0.2)
        geometry_now = answer(drv, CAPTIONS)
        bar = scroll_bar_rows(env, wid, geometry_now["panel"])
        overflowing = drv.run("const p = document.querySelector('.quillo-ribbon-panel'); done(p.scrollWidth > p.clientWidth)")
        if overflowing:
            check(bool(bar), f"{language} at {width} px: the panel's scroll bar is found on the screen")
        covered = [c[0] for c in geometry_now["captions"]
                   if c[3] > c[1] and any(c[2] <= y < c[4] for y in bar)]
        check(not covered, f"{language} at {width} px: no caption lies under the scroll bar (bar rows {bar[:1]}..{bar[-1:]}, covered {covered})")

    # The close button, reached above, closes the box.
    close = [c for c in controls if c["selector"] == ".quillo-ribbon-panel button" and
             c["label"] in ("Close Search", "Đóng tìm kiếm")]
    check(bool(close), f"{language} at {width} px: the open search box has its close button")
    if close:
        place = bring_into_view(drv, wid, close[0])
        pointer_to(*to_screen(wid, place["x"], place["y"]))
        xdo("click", 1)
        gone = wait_for(lambda: answer(drv, "done(document.querySelector('.quillo-search-close-btn') === null)"), True, 20)
        check(gone is True, f"{language} at {width} px: a click on the close button closes the search box")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True)
    ap.add_argument("--fixture", required=True)
    opts = ap.parse_args()

    home = tempfile.mkdtemp(prefix="zarvo-reader-pointer-")
    env = private_env(home)
    document = os.path.join(home, "pages.pdf")
    shutil.copyfile(opts.fixture, document)
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for(window_manager_ready, True)
    drv = None
    try:
        drv = Session(opts.driver, opts.program, [document], env, timeout=300)
        drawn = wait_for(lambda: answer(drv, "done(!!document.querySelector('#quillo-page-1 canvas') || null)"), True)
        wid = wait_for(lambda: xdo("search", "--onlyvisible", "--name", "Zarvo PDF").split("\n")[0], bool, 20)
        check(drawn is True and bool(wid), "the reader shows the document")
        if not drawn or not wid:
            return exit_code()
        xdo("windowmove", wid, 20, 20)
        xdo("windowactivate", "--sync", wid)
        snapshots(drv, wid, env)
        for language in ("en", "vi"):
            if language == "vi":
                drv.run("localStorage.setItem('zarvo-lang', 'vi'); location.reload(); done(true);")
                # The reader comes back in Vietnamese, with or without the document.
                shown = wait_for(lambda: answer(drv, "done(document.querySelector('.quillo-tab-home-btn')?.textContent || null)"),
                                 "Tổng quan")
                check(shown == "Tổng quan", f"the reader speaks Vietnamese after the switch ({shown!r})")
            for width in (900, 1280):
                reach(drv, wid, env, width, language)
    finally:
        if drv:
            drv.close()
        stop(wm)
        shutil.rmtree(home, ignore_errors=True)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
