#!/usr/bin/env python3
"""Drives the real program (a test build) under a private display with a
window manager: a person presses the page's own Open while the shell is
handing over a file from a second launch (`zarvo-pdf handed.pdf` while one
runs), between the shell's arming and its own file chooser request.

The shell hands files over through a file chooser it answers itself: it arms
their paths and clicks a hidden file input whose request carries the arming's
mark. The person's Open must get the normal dialog, not the handed-over
files, the dialog must do what a dialog does when answered (Escape: nothing;
a path typed: that file), and the handed-over file must still reach the page.

The window between arming and request is a few milliseconds in the program,
so the probe the shell runs in the page (a test hook) holds the shell's
click of its marked input until the person's real click (xdotool) has come,
then lets it go within that click's user gesture. WebKit raises no second
chooser while one is open (a click elsewhere on the page lets the held click
raise the shell's request, answered with the hand-over at once), so here the
shell drops the arming after its 30 s wait and the page reads the file by its
path: the hand-over comes some 31 s after the person's click. The timeline
tells which road it took.

WebDriver's automation cancels every file chooser, so the program runs
without it; the probe tells the page's state through the shell's timeline.

Run: python3 hand_over_chooser_e2e.py --program zarvo-pdf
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
    WAIT_GUARD_S, check, exit_code, geometry, key_repeat_off, one_page_pdf, pointer_to, private_env, start_display,
    stop, wait_until, window_manager_ready, xdo)
from page_probe import ProbedProgram  # noqa: E402

# Hang guards, far above what each step takes on a busy machine: the page's
# start, a dialog's coming and going, and the hand-over, which may take the
# shell's 30 s wait for its own request before the page reads the file by path.
START_GUARD_S = 600
HAND_OVER_GUARD_S = 300

MARKER = "application/x-zarvo-hand-over-"

# Tells, when it changes: the Open control's place, the shell's clicks held
# and let go, each file input's change or cancel (its accept, the files'
# names), and the names of the reader's document tabs.
PROBE = r"""
(() => {
  const base = (window.__ZARVO_IPC__ || {}).base;
  if (!base || window.top !== window) return;
  const MARKER = %r;
  const marked = (input) => input.type === 'file' && (input.accept || '').startsWith(MARKER);
  const state = { held: 0, released: 0, inputs: [] };
  const held = [];
  const click = HTMLInputElement.prototype.click;
  HTMLInputElement.prototype.click = function () {
    if (!marked(this)) return click.call(this);
    held.push(this);
    state.held += 1;
    tell();
  };
  // A person's click (a real X click is trusted): the held clicks go on in
  // its gesture, after its own handler has asked for its chooser.
  addEventListener('click', (event) => {
    if (!event.isTrusted || held.length === 0) return;
    setTimeout(() => {
      for (const input of held.splice(0)) { state.released += 1; click.call(input); }
      tell();
    }, 0);
  }, true);
  const seen = (kind) => (event) => {
    const input = event.target;
    if (!(input instanceof HTMLInputElement) || input.type !== 'file') return;
    state.inputs.push({ kind, shell: marked(input), names: Array.from(input.files || []).map((f) => f.name) });
    tell();
  };
  document.addEventListener('change', seen('change'), true);
  document.addEventListener('cancel', seen('cancel'), true);
  let told = '';
  const tell = () => {
    const open = document.querySelector('.app-home-open-btn');
    const box = open && open.getBoundingClientRect();
    const now = Object.assign({}, state, {
      open: box && box.width ? [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)] : null,
      tabs: Array.from(document.querySelectorAll('.quillo-doc-tab-name')).map((e) => e.textContent.trim()),
    });
    const text = JSON.stringify(now);
    if (text === told) return;
    told = text;
    fetch(base + 'page-probe?s=' + encodeURIComponent(text),
          { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}' }).catch(() => {});
  };
  tell();
  setInterval(tell, 100);
})();
""" % MARKER


def program_windows(pid):
    """The program's visible windows: {id: (name, is a dialog)}."""
    found = {}
    for wid in xdo("search", "--onlyvisible", "--pid", pid).split():
        props = subprocess.run(["xprop", "-id", wid, "_NET_WM_WINDOW_TYPE", "WM_NAME"], capture_output=True,
                               text=True, timeout=WAIT_GUARD_S).stdout
        name = props.split("WM_NAME", 1)[1].split("=", 1)[-1].strip().strip('"') if "WM_NAME" in props else ""
        found[wid] = (name, "_NET_WM_WINDOW_TYPE_DIALOG" in props)
    return found


def dialogs(pid):
    return {wid: name for wid, (name, dialog) in program_windows(pid).items() if dialog}


def shell_steps(program):
    """The shell's file chooser and hand-over steps in the timeline."""
    try:
        with open(program.timeline, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except OSError:
        return []
    return [line.split(" ", 1)[1] for line in lines
            if " shell: file chooser" in line or " shell: hand-over" in line]


def person_inputs(state, kind=None):
    """What the page's own inputs (not the shell's) received."""
    return [i for i in (state or {}).get("inputs", []) if not i["shell"] and (kind is None or i["kind"] == kind)]


def run_case(program_path, folder, handed, answer, chosen):
    """One run: the person's Open pressed during a hand-over of `handed`,
    its dialog answered by `answer` ("Escape" or "path", typing `chosen`)."""
    what = f"answered with {answer}"
    program = ProbedProgram(program_path, [], folder, probe=PROBE)
    try:
        home = program.wait(lambda s: s.get("open") is not None, START_GUARD_S)
        check(home is not None, f"{what}: the page shows its Open control")
        if home is None:
            return
        wid = wait_until(lambda: xdo("search", "--onlyvisible", "--pid", program.pid, "--name", "Zarvo PDF")
                         .split("\n")[0], bool, WAIT_GUARD_S)
        check(bool(wid), f"{what}: the program's window is found")
        if not wid:
            return
        xdo("windowactivate", "--sync", wid)

        # A second launch hands the file over and ends.
        env = dict(program.env)
        env.pop("ZARVO_TEST_TIMELINE")
        env.pop("ZARVO_TEST_PAGE_SCRIPT")
        second = subprocess.run([program_path, handed], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, timeout=START_GUARD_S)
        check(second.returncode == 0, f"{what}: the second launch hands the file over and ends "
                                      f"({second.returncode}, {second.stderr.decode()[-300:]!r})")
        armed = program.wait(lambda s: s["held"] > 0, HAND_OVER_GUARD_S)
        check(armed is not None, f"{what}: the shell armed the hand-over and clicked its input (held)")
        if armed is None:
            return

        # The person's Open, a real click, before the shell's request.
        x, y, _, _ = geometry(wid)
        pointer_to(x + armed["open"][0], y + armed["open"][1])
        xdo("click", 1)
        clicked = time.monotonic()
        # Either a dialog comes, or the person's input gets files without one.
        seen = {}
        state = None

        def outcome():
            nonlocal state
            state = program.read() or state
            seen.update(dialogs(program.pid))
            return bool(seen) or bool(person_inputs(state, "change"))

        wait_until(outcome, True, HAND_OVER_GUARD_S, 0.1)
        given = person_inputs(state, "change")
        check(not given, f"{what}: the person's Open gets no files without a dialog ({given})")
        check(len(seen) == 1, f"{what}: the person's Open shows one dialog ({seen})")
        if len(seen) != 1 or given:
            return
        dialog = next(iter(seen))
        print(f"     dialog {dialog} {seen[dialog]!r}; the shell's click let go: {state['released']}", flush=True)
        xdo("windowactivate", "--sync", dialog)
        active = wait_until(lambda: xdo("getactivewindow"), dialog, WAIT_GUARD_S)
        check(active == dialog, f"{what}: the dialog takes the keys ({active})")
        if answer == "Escape":
            xdo("key", "--delay", 120, "Escape")
            ended = program.wait(lambda s: person_inputs(s), WAIT_GUARD_S)
            check(ended is not None and person_inputs(ended) == [{"kind": "cancel", "shell": False, "names": []}],
                  f"{what}: the page's Open is told it was cancelled ({person_inputs(ended)})")
        else:
            # The location field, then the path at a person's pace (the
            # dialog takes its keys in order: the field is there for the path).
            xdo("key", "--delay", 120, "ctrl+l")
            xdo("type", "--delay", 90, chosen)
            xdo("key", "--delay", 120, "Return")
            ended = program.wait(lambda s: person_inputs(s), WAIT_GUARD_S)
            name = os.path.basename(chosen)
            check(ended is not None and person_inputs(ended) == [{"kind": "change", "shell": False, "names": [name]}],
                  f"{what}: the page's Open gets the file typed ({person_inputs(ended)})")
        gone = wait_until(lambda: dialog in dialogs(program.pid), False, WAIT_GUARD_S)
        check(gone is False, f"{what}: the dialog closes")

        # The hand-over arrives, and the person's answer did what it said.
        want = sorted([os.path.basename(handed)] + ([] if answer == "Escape" else [os.path.basename(chosen)]))
        state = program.wait(lambda s: sorted(s["tabs"]) == want, HAND_OVER_GUARD_S) or program.read()
        arrived = time.monotonic()
        check(sorted(state["tabs"]) == want, f"{what}: the reader holds {want} ({state['tabs']})")
        shell_input = [i for i in state["inputs"] if i["shell"]]
        check(all(os.path.basename(chosen) not in i["names"] for i in shell_input),
              f"{what}: the dialog's file is not taken as the hand-over ({shell_input})")
        steps = shell_steps(program)
        check(steps[:1] == ["shell: file chooser left to the dialog"]
              and steps.count("shell: file chooser left to the dialog") == 1,
              f"{what}: the person's request, the first, went to the dialog ({steps})")
        print(f"     the hand-over reached the reader {arrived - clicked:.1f} s after the person's click; "
              f"the shell's steps: {steps}; load {os.getloadavg()[0]:.1f}", flush=True)
    finally:
        program.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    opts = ap.parse_args()
    xvfb = start_display()
    key_repeat_off()
    folder = tempfile.mkdtemp(prefix="zarvo-hand-over-chooser-")
    wm = None
    try:
        handed = os.path.join(folder, "handed.pdf")
        chosen = os.path.join(folder, "own.pdf")
        for path in (handed, chosen):
            with open(path, "wb") as f:
                f.write(one_page_pdf())
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=private_env(os.path.join(folder, "wm")),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        check(wait_until(window_manager_ready, True, WAIT_GUARD_S), "the window manager runs")
        for index, answer in enumerate(("Escape", "path")):
            run_case(os.path.abspath(opts.program), os.path.join(folder, f"run-{index}"), handed, answer, chosen)
    finally:
        if wm:
            stop(wm)
        xvfb.terminate()
        xvfb.wait(10)
        shutil.rmtree(folder, ignore_errors=True)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
