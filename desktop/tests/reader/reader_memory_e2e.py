#!/usr/bin/env python3
"""The web processes' allocator setting on the real program (a test build):
the program opens a 100-page PDF in the reader, its web process carries the
fixed mmap threshold in its environment, and the reader still draws the
first and the last page.

Run: xvfb-run -a -s "-screen 0 1600x1000x24" python3 reader_memory_e2e.py --program zarvo-pdf \
       --driver WebKitWebDriver --fixture app/tests/fixtures/generated/hundred.pdf
"""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import Session, check, exit_code, private_env  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "bench", "lib"))
from processes import tree  # noqa: E402

THRESHOLD = "glibc.malloc.mmap_threshold=131072"
DRAWN = "done(document.querySelector('#quillo-page-{n} canvas[width]:not([width=\"0\"])') ? 1 : null)"


def environment(pid):
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            return dict(item.decode(errors="replace").split("=", 1) for item in f.read().split(b"\0") if b"=" in item)
    except OSError:
        return {}


def web_processes(root):
    found = []
    for pid in tree(root):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if os.path.basename(f.read().split(b"\0")[0]) == b"WebKitWebProcess":
                    found.append(pid)
        except OSError:
            pass
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--fixture", required=True)
    opts = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="zarvo-reader-memory-") as work:
        env = private_env(work)
        env.pop("GLIBC_TUNABLES", None)
        drv = Session(opts.driver, opts.program, [os.path.abspath(opts.fixture)], env, timeout=120)
        try:
            drv.wait_loaded()
            check(drv.wait_for(DRAWN.format(n=1), 60) == 1, "page 1 of the 100-page PDF is drawn")
            check(drv.run("done(document.querySelectorAll('.quillo-page-sheet').length)") == 100, "one sheet per page")
            webs = web_processes(drv.program_pid())
            check(len(webs) >= 1, "the program runs a web process")
            for pid in webs:
                tunables = environment(pid).get("GLIBC_TUNABLES", "")
                check(THRESHOLD in tunables.split(":"), f"web process {pid} has the fixed mmap threshold ({tunables!r})")
            drv.run("document.querySelector('#quillo-page-100').scrollIntoView(); done(1)")
            check(drv.wait_for(DRAWN.format(n=100), 60) == 1, "page 100 is drawn after scrolling to it")
        finally:
            drv.close()
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
