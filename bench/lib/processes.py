"""What the Python benchmarks share: a process tree and its resident memory
read from /proc, and the generated report PDF they all measure on."""
import os
import subprocess

LIB = os.path.dirname(os.path.abspath(__file__))


def children(pid):
    """The direct children of a process (none once it has gone)."""
    found = []
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children") as f:
                found += [int(c) for c in f.read().split()]
    except OSError:
        pass
    return found


def tree(pid):
    """The process and all its descendants, the process first."""
    pids = [pid]
    for child in children(pid):
        pids += tree(child)
    return pids


def web_process(program_pid):
    """The program's web process (the page's), or None while it has none."""
    for pid in tree(program_pid):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if b"WebKitWebProcess" in f.read():
                    return pid
        except OSError:
            pass
    return None


def rss_kib(pid):
    """Resident memory of one process in KiB; 0 once it has gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def report_pdf(path, pages):
    """Writes the generated report PDF of `pages` pages (bench/lib/common.mjs)."""
    subprocess.run(["node", "-e", f"import('{os.path.join(LIB, 'common.mjs')}')"
                    f".then((m) => m.writeReportPdf({path!r}, {pages}))"], check=True)
