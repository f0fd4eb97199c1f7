"""A program's processes and their memory, read from /proc: one place for the
tests and the benchmarks."""
import os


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


def web_processes(pid):
    """The WebKit web processes (the pages') among the descendants of `pid`."""
    found = []
    for current in tree(pid):
        try:
            with open(f"/proc/{current}/cmdline", "rb") as f:
                if b"WebKitWebProcess" in f.read():
                    found.append(current)
        except OSError:
            pass
    return found


def web_process(pid):
    """The program's web process (the page's), or None while it has none."""
    return next(iter(web_processes(pid)), None)


def memory_kib(pid, field="VmRSS"):
    """A memory field of /proc/<pid>/status (VmRSS, VmHWM) in KiB; None once
    the process has gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def memory_mib(pid, field):
    """The field in MiB; 0 once the process has gone."""
    return (memory_kib(pid, field) or 0) / 1024


def rss_kib(pid):
    """Resident memory of one process in KiB; 0 once it has gone."""
    return memory_kib(pid, "VmRSS") or 0


def peak_mib(pids, peak=0):
    """The highest resident memory (VmHWM) any of `pids` reached, and `peak`, in MiB."""
    return max([peak] + [memory_mib(p, "VmHWM") for p in pids])


def reset_peak(pid):
    """Starts the process's peak (VmHWM) again from its resident memory now."""
    try:
        with open(f"/proc/{pid}/clear_refs", "w") as f:
            f.write("5")
    except OSError:
        pass
