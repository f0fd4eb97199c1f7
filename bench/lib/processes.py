"""What the Python benchmarks share: a process tree and its resident memory
read from /proc (the tests' own reading, in desktop/tests/e2e_support), and
the generated report PDF they all measure on."""
import os
import subprocess
import sys

LIB = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(LIB, "..", "..", "desktop", "tests", "e2e_support"))
from process_memory import rss_kib, tree, web_process  # noqa: E402

__all__ = ["named", "report_pdf", "rss_kib", "thread_times", "tree", "web_process"]

TICK = os.sysconf("SC_CLK_TCK")


def named(program, name):
    """The processes below `program` whose command name starts with `name`."""
    found = []
    for pid in tree(program)[1:]:
        try:
            with open(f"/proc/{pid}/comm") as f:
                if f.read().startswith(name):
                    found.append(pid)
        except OSError:
            pass
    return found


def thread_times(pids):
    """Processor ms of every thread of the processes, by (process, thread, name)."""
    out = {}
    for pid in pids:
        try:
            tasks = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for task in tasks:
            try:
                with open(f"/proc/{pid}/task/{task}/stat") as f:
                    raw = f.read()
            except OSError:
                continue
            name = raw[raw.index("(") + 1:raw.rindex(")")]
            fields = raw[raw.rindex(")") + 2:].split()
            out[(pid, task, name)] = (int(fields[11]) + int(fields[12])) * 1000 / TICK
    return out


def report_pdf(path, pages):
    """Writes the generated report PDF of `pages` pages (bench/lib/common.mjs)."""
    subprocess.run(["node", "-e", f"import('{os.path.join(LIB, 'common.mjs')}')"
                    f".then((m) => m.writeReportPdf({path!r}, {pages}))"], check=True)
