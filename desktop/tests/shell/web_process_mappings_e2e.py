#!/usr/bin/env python3
"""Drives the real program (a test build) under a private display, through
WebKitWebDriver: a large heap in scattered pieces leaves the web process
answering.

The JavaScript engine's allocator marked every run of pages it gave back, and
every run it took again, for core dumps; each mark split one of the process's
memory mappings. A gigabyte or so of live objects in scattered pieces took the
web process to the kernel's limit on mappings (vm.max_map_count), and from
then on the allocator retried a refused mark for ever: the page's thread spun
and the window never answered again (seen converting SVGs one after another).

The page here fills about 1.4 GB with small objects, lets every other
stretch of them go, and so leaves live pieces scattered through the heap;
once the allocator has given the freed pages back, the web process must hold
few mappings and the page must answer. Checked too: the web process has the
guard library loaded.

Run: python3 web_process_mappings_e2e.py --program zarvo-pdf --driver WebKitWebDriver
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import check, exit_code, loaded_program, program_options, wait_until  # noqa: E402
from process_memory import memory_mib, web_process  # noqa: E402

# Far below the kernel's default limit (65,530), far above what the page
# holds with the guard (about 1,400 after the whole SVG table).
MAPPINGS_BOUND = 16000
# Rounds of short-lived objects after the filling (each about 20 MB).
CHURN_ROUNDS = 150

# Fills `megabytes` with small objects in stretches of about 64 KB and lets
# every other stretch go; answers the stretches kept.
SCATTER = """
const [megabytes] = arguments;
const stretches = [];
const perStretch = 1024;
const count = Math.floor(megabytes * 1024 / 64);
for (let i = 0; i < count; i++) {
  const stretch = new Array(perStretch);
  for (let j = 0; j < perStretch; j++) stretch[j] = { i, j, label: 'x' + j };
  stretches.push(stretch);
}
for (let i = 0; i < stretches.length; i += 2) stretches[i] = null;
window.__kept = stretches;
done(stretches.length / 2);
"""

# Short-lived objects, so that the collector runs and frees the stretches let go.
CHURN = """
let last = null;
for (let i = 0; i < 200000; i++) last = { i, label: 'y' + i };
done(last.i);
"""


def mappings(pid):
    try:
        with open(f"/proc/{pid}/maps") as f:
            return sum(1 for _ in f)
    except OSError:
        return None


def guard_loaded(pid):
    try:
        with open(f"/proc/{pid}/maps") as f:
            return "memfd:zarvo-map-count-guard" in f.read()
    except OSError:
        return False


def main():
    opts = program_options()
    with loaded_program(opts, "zarvo-mappings-", "unused.pdf") as (run, driver, _):
        page = wait_until(lambda: web_process(driver.program_pid()), lambda p: p is not None, 60)
        check(page is not None, "the web process is found")
        if page is None:
            return exit_code()
        check(guard_loaded(page), "the web process has the map-count guard loaded")
        before = mappings(page)
        kept = driver.answer(SCATTER, 1400)
        check(isinstance(kept, (int, float)) and kept > 0, f"the page filled its heap ({kept} stretches kept)")
        peak = memory_mib(page, "VmRSS")
        # The collector and the allocator give the freed pages back on their
        # own time, while the page goes on working: a fixed amount of work,
        # each round answered before the next (a page that stopped answering
        # ends the rounds).
        most = before
        answered = 0
        for _ in range(CHURN_ROUNDS):
            if driver.answer(CHURN) is None:
                break
            answered += 1
            most = max(most, mappings(page) or 0)
            if most >= MAPPINGS_BOUND:
                break
        now = memory_mib(page, "VmRSS")
        print(f"mappings {before} at the start, at most {most} over {answered} rounds; "
              f"resident {peak:.0f} MiB after the filling, {now:.0f} MiB at the end")
        check(most < MAPPINGS_BOUND, f"the web process holds few mappings ({most}, bound {MAPPINGS_BOUND})")
        check(driver.answer("window.__kept = null; done(1)") == 1, "the page answers")
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
