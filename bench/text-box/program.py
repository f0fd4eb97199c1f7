#!/usr/bin/env python3
"""Benchmark (run by hand): how long the real program's page stops answering
while Text to PDF writes a 2 MB text, beside the page's own longest pause
while it waits idle, measured in the same run.

A test build of the program runs under WebKitWebDriver on a private Xvfb. The
text (numbered lines of prose, about MEGABYTES MB) is made in the page and
pasted into the box; then a timer inside the page notes the longest
gap between its 50 ms ticks, first for IDLE_S seconds with the page idle (the
reference: what the machine's load alone costs), then while the text is put
in the box, then through a write cancelled once under way until the text is
shown again (each printed on its own line), then from the press of "Create
PDF" to the result. Printed: the load, the write's time, the number of
different progress texts shown, both longest gaps and their ratio (1 means
the write never held the page longer than the idle page was held anyway),
and for each longest gap the processor time the page's main thread had in
it, read from /proc: a gap the thread spent working is a long task of the
page; a gap it spent mostly waiting for a processor is the machine's load.

    make build-test-desktop
    python3 bench/text-box/program.py --program build/desktop/zarvo-pdf --driver WebKitWebDriver [--megabytes 2]
"""
import argparse
import bisect
import os
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import ProgramRun, start_display, stop, wait_until  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "lib"))
from processes import web_process  # noqa: E402

IDLE_S = 10
# Hang guard for the write, not a speed target.
WRITE_GUARD_S = 1800

PROBE = """
window.__stall = { start: performance.now(), last: performance.now(), worst: 0, worstAt: 0, steps: [] };
clearInterval(window.__stallTimer);
window.__stallTimer = setInterval(() => {
  const s = window.__stall, now = performance.now();
  if (now - s.last > s.worst) { s.worst = now - s.last; s.worstAt = s.last; }
  s.last = now;
  const step = document.querySelector('.processing-card, [class*=processing]');
  const text = step ? step.textContent : '';
  if (text && s.steps[s.steps.length - 1] !== text) s.steps.push(text);
}, 50);
done(true);"""

READ = """
const s = window.__stall;
if (performance.now() - s.last > s.worst) { s.worst = performance.now() - s.last; s.worstAt = s.last; }
done({ worst: Math.round(s.worst), worstAt: s.worstAt, steps: s.steps.length,
       ms: Math.round(performance.now() - s.start), now: performance.now() });"""


class MainThreadClock:
    """Samples the processor time of the web process's main thread every 10 ms."""

    def __init__(self, pid):
        self.pid, self.samples, self.done = pid, [], False
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        tick = os.sysconf("SC_CLK_TCK")
        while not self.done:
            try:
                with open(f"/proc/{self.pid}/task/{self.pid}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                self.samples.append((time.monotonic(), (int(fields[11]) + int(fields[12])) * 1000 / tick))
            except OSError:
                pass
            time.sleep(0.01)

    def busy_ms(self, start, end):
        """Processor time (ms) of the thread between two monotonic times."""
        times = [t for t, _ in self.samples]
        i, j = bisect.bisect_left(times, start), min(bisect.bisect_right(times, end), len(times) - 1)
        return round(self.samples[j][1] - self.samples[max(0, i - 1)][1]) if self.samples else -1

    def stop(self):
        self.done = True
        self.thread.join()


def read_at(js):
    """The probe's reading and the monotonic time it was taken at (the middle of the call)."""
    before = time.monotonic()
    reading = js(READ)
    return reading, (before + time.monotonic()) / 2


def gap_busy(clock, reading, answered_at):
    """The main thread's processor time within the longest gap of one reading."""
    # performance.now() of the reading matches the moment the script answered.
    offset = answered_at - reading["now"] / 1000
    start = offset + reading["worstAt"] / 1000
    return clock.busy_ms(start, start + reading["worst"] / 1000)

FILL = """
const [megabytes] = args;
const box = document.querySelector('#convert-text-content');
if (!box) { done(null); } else {
  const line = 'Dòng văn bản thường ngày: the quick brown fox jumps over the lazy dog.';
  const count = Math.ceil(megabytes * 1024 * 1024 / (new TextEncoder().encode(line).length + 8));
  const text = Array.from({ length: count }, (_, i) => `${i + 1}. ${line}`).join('\\n');
  // Pasted, as a person does: the screen decides where the text goes.
  const data = new DataTransfer();
  data.setData('text/plain', text);
  box.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  done(count);
}"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True)
    ap.add_argument("--megabytes", type=float, default=2)
    opts = ap.parse_args()
    xvfb = start_display() if "DISPLAY" not in os.environ else None
    try:
        with ProgramRun("zarvo-bench-textbox-") as run:
            run.save_to("out.pdf")
            drv = run.start(opts)
            drv.wait_loaded()
            program = drv.program_pid()
            clock = None
            try:
                js = lambda script, *args: drv.answer("const args = arguments;\n" + script, *args)  # noqa: E731
                go = """
                  if (!document.querySelector('#convert-text-content')) {
                    history.pushState(null, '', '/text-to-pdf'); dispatchEvent(new PopStateEvent('popstate'));
                  }
                  setTimeout(() => done(!!document.querySelector('#convert-text-content') || null), 500);"""
                if not wait_until(lambda: js(go), True, 120, 0.5):
                    sys.exit("Text to PDF did not open")
                clock = MainThreadClock(web_process(program))
                js(PROBE)
                time.sleep(IDLE_S)
                idle, idle_at = read_at(js)
                js(PROBE)
                lines = js(FILL, opts.megabytes)
                ready = "const b = document.querySelector('.convert-primary-btn'); done(b && !b.disabled ? true : null)"
                if not wait_until(lambda: js(ready), True, 600, 0.5):
                    sys.exit("the box did not take the text")
                time.sleep(2)
                fill, fill_at = read_at(js)
                # A write cancelled once it is under way, until the text is shown again.
                js(PROBE + "\n;document.querySelector('.convert-primary-btn').click();")
                writing = "done(/Writing page/.test(document.querySelector('.processing-step-desc')?.textContent ?? '') || null)"
                if not wait_until(lambda: js(writing), True, WRITE_GUARD_S, 0.2):
                    sys.exit("the write did not start")
                js("document.querySelector('.cancel-processing-btn').click(); done(true)")
                back = "done(document.querySelector('#convert-text-content') && document.querySelector('.convert-primary-btn') ? true : null)"
                if not wait_until(lambda: js(back), True, 600, 0.5):
                    sys.exit("the text did not come back after Cancel")
                time.sleep(2)
                cancel, cancel_at = read_at(js)
                js(PROBE + "\n;document.querySelector('.convert-primary-btn').click();")
                result = ".result-primary-actions .btn-primary"
                if not wait_until(lambda: js("done(document.querySelector(args[0]) ? true : null)", result), True, WRITE_GUARD_S, 0.5):
                    sys.exit("no result")
                write, write_at = read_at(js)
                time.sleep(0.1)
                busy = {name: gap_busy(clock, r, at) for name, r, at in
                        (("idle", idle, idle_at), ("fill", fill, fill_at), ("cancel", cancel, cancel_at),
                         ("write", write, write_at))}
                load = os.getloadavg()
                print(f"load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}; {lines} lines, {opts.megabytes} MB")
                print(f"filling the box: longest stall {fill['worst']} ms ({fill['worst'] / max(1, idle['worst']):.1f} x idle)")
                print(f"a write cancelled, until the text is back: longest stall {cancel['worst']} ms "
                      f"({cancel['worst'] / max(1, idle['worst']):.1f} x idle)")
                print(f"main thread's processor time within each longest gap: idle {busy['idle']} ms, "
                      f"filling {busy['fill']} ms, cancel {busy['cancel']} ms, write {busy['write']} ms")
                print("case                      write s   progress texts   longest stall ms   idle longest ms   ratio")
                print(f"Text to PDF {opts.megabytes:g} MB".ljust(25) + f"{write['ms'] / 1000:8.1f}   {write['steps']:14d}   "
                      f"{write['worst']:16d}   {idle['worst']:15d}   {write['worst'] / max(1, idle['worst']):5.1f}")
            finally:
                if clock:
                    clock.stop()
                run.stop_program(program)
    finally:
        if xvfb:
            stop(xvfb)


if __name__ == "__main__":
    main()
