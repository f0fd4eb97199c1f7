"""The real program (a test build) run without WebDriver, whose automation
session cancels every file chooser itself: a probe script the shell runs in
the page (ZARVO_TEST_PAGE_SCRIPT) tells the page's state as it changes, as a
call the shell's timeline (ZARVO_TEST_TIMELINE) records; real X keys
(xdotool) ask the page to answer."""
import json
import os
import subprocess
import time
import urllib.parse

from webdriver_session import private_env, stop

# Every 50 ms: keys seen, whether page 1's canvas holds a picture (some pixel
# not white), the status bar's page text, and the largest gap between ticks
# so far (the page's longest stall). Told only when something but the stall changed.
PROBE = r"""
(() => {
  const base = (window.__ZARVO_IPC__ || {}).base;
  if (!base || window.top !== window) return;
  const stall = { last: performance.now(), worst: 0 };
  let keys = 0;
  addEventListener('keydown', () => { keys += 1; }, true);
  const painted = () => {
    const c = document.querySelector('#quillo-page-1 canvas');
    if (!c || !c.width) return false;
    const d = c.getContext('2d').getImageData(0, 0, Math.min(c.width, 64), Math.min(c.height, 64)).data;
    for (let i = 0; i < d.length; i += 4) if (d[i] < 250 || d[i + 1] < 250) return true;
    return false;
  };
  let told = '';
  const tick = () => {
    const now = performance.now();
    stall.worst = Math.max(stall.worst, now - stall.last);
    stall.last = now;
    const state = { keys, painted: painted(),
      status: ((document.querySelector('.quillo-status-page-indicator') || {}).textContent || '').trim() };
    const text = JSON.stringify(state);
    if (text === told) return;
    told = text;
    state.stall = Math.round(stall.worst);
    fetch(base + 'page-probe?s=' + encodeURIComponent(JSON.stringify(state)),
          { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}' }).catch(() => {});
  };
  tick();
  setInterval(tick, 50);
})();
"""


class ProbedProgram:
    """`program args` started with `probe` (PROBE unless given), its files in `folder`."""

    def __init__(self, program, args, folder, probe=PROBE):
        os.makedirs(folder, exist_ok=True)
        self.env = private_env(folder)
        self.timeline = os.path.join(folder, "timeline")
        script = os.path.join(folder, "probe.js")
        with open(script, "w") as f:
            f.write(probe)
        self.env["ZARVO_TEST_TIMELINE"] = self.timeline
        self.env["ZARVO_TEST_PAGE_SCRIPT"] = script
        self.states = []  # (shell's clock in ms, state)
        self.calls = []  # (shell's clock in ms, the command asked)
        self._at = 0
        with open(os.path.join(folder, "stderr"), "w") as err:
            self.proc = subprocess.Popen([program, *args], env=self.env, stdout=subprocess.DEVNULL, stderr=err)
        self.pid = self.proc.pid
        self._window = None

    def read(self):
        """Takes the timeline's new lines; answers the latest state or None."""
        try:
            with open(self.timeline, "rb") as f:
                f.seek(self._at)
                chunk = f.read()
        except OSError:
            chunk = b""
        end = chunk.rfind(b"\n") + 1
        self._at += end
        for line in chunk[:end].decode("utf-8", "replace").splitlines():
            stamp, _, step = line.partition(" ")
            if not step.startswith("ipc asked "):
                continue
            url = step.split(" ")[3] if len(step.split(" ")) > 3 else ""
            command = urllib.parse.urlsplit(url).path.lstrip("/")
            if command == "page-probe":
                query = urllib.parse.parse_qs(urllib.parse.urlsplit(url).query)
                self.states.append((int(stamp) / 1000, json.loads(query["s"][0])))
            else:
                self.calls.append((int(stamp) / 1000, command))
        return self.states[-1][1] if self.states else None

    def wait(self, test, guard):
        """The first state since now that passes `test`, within `guard` seconds (a hang guard), else None."""
        deadline = time.monotonic() + guard
        seen = len(self.states)
        while time.monotonic() < deadline and self.proc.poll() is None:
            self.read()
            for _, state in self.states[seen:]:
                if test(state):
                    return state
            seen = len(self.states)
            time.sleep(0.05)
        return None

    def press(self, key="shift"):
        """A real key press in the program's window (focused first)."""
        if self._window is None:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.pid)],
                                   capture_output=True, text=True, timeout=30).stdout.split()
            if not found:
                return False
            self._window = found[0]
            subprocess.run(["xdotool", "windowfocus", self._window], capture_output=True, timeout=30)
        subprocess.run(["xdotool", "key", key], capture_output=True, timeout=30)
        return True

    def close(self):
        stop(self.proc, 10)
