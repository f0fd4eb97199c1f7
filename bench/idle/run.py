#!/usr/bin/env python3
"""Idle memory benchmark (run by hand): the program's whole process tree at
the home screen beside WebKitGTK's MiniBrowser on a trivial page, in one run.

    make build-test-desktop
    python3 bench/idle/run.py --program build/desktop/zarvo-pdf [--runs 3] [--front-end app/dist]
        [--page-parts app/dist]

How the comparison is kept fair:
  * both run under the same private Xvfb (1600x1000x24), each with fresh
    private XDG folders, both launched by WebKitWebDriver with `--automation`
    (so both carry the same automation session);
  * the same GL situation: the program keeps its composited layers but
    paints their contents on the CPU when GL would be drawn in software (no
    usable /dev/dri render node, or Mesa told to use a software driver). When
    that holds here, MiniBrowser is started with
    WEBKIT_SKIA_ENABLE_CPU_RENDERING=1, which puts it on the same path;
    otherwise both paint and composite with GL. Each
    row says whether its web process runs GL compositing threads (WebKit's
    threaded compositor, Mesa's llvmpipe workers), so the condition is checked rather
    than assumed; the GL driver itself is mapped by every WebKitGTK tree, as
    WebKit sets up its EGL display whatever it paints with
    (`--minibrowser-default` adds a row of MiniBrowser left on its own
    defaults, for reference);
  * the same page area: MiniBrowser's window is resized so that its page
    area matches the program's (the painted area is part of the memory);
  * the tree is measured after it settles: the page is shown (the program's
    home screen, MiniBrowser's trivial page), then the tree's resident memory
    is sampled every second until it moves less than 1 MiB over three seconds
    (at most 30 s).

Reported per process (UI process, WebKitWebProcess, WebKitNetworkProcess and
any other): RSS, PSS, and the PSS split into anonymous, file-backed and shmem
pages, from /proc/<pid>/smaps_rollup. The goal row is RSS, which counts shared
library pages once in every process; PSS divides them between the processes
that share them, so it moves with whatever else runs on the machine (other
WebKit processes lower it): compare PSS only within one run, and read the
anonymous (private) memory as the steadiest measure of what each tree adds.
Medians over the runs; the ratios are the program's median over MiniBrowser's.

Diagnostics: `--front-end app/dist` adds MiniBrowser showing the program's own
front end (served by a local HTTP server), which tells the page's cost apart
from the shell's (painting on the CPU, the program paints its scrolling areas
with their page, while MiniBrowser keeps the main column's scrolling layer:
the "main column not scrolling" variant below is the closer match);
`--page-parts app/dist` splits the page's cost in the web process into the
parts that build it: the start page with its style sheet and
no scripts, then the scripts loaded and run with nothing drawn (no root
element), then the home screen; and two variants of the home screen: its main
column kept from scrolling (no scrolling layer of its own), and the script
engine's first compiler tier started later (its compiled code and data); `--breakdown N` (default 8) lists, per process, the mapped
files and anonymous memory whose resident size differs most.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import Session, free_port, private_env, start_display  # noqa: E402

sys.path.insert(0, os.path.join(HERE, "..", "lib"))
from processes import tree  # noqa: E402

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
TRIVIAL_PAGE = "data:text/html,<!doctype html><title>idle</title><p>Hello</p>"
FIELDS = ("Rss", "Pss", "Pss_Anon", "Pss_File", "Pss_Shmem", "Anonymous", "Private_Dirty", "Shared_Clean")
# Threads of WebKit's GL compositor and of Mesa's software rasteriser: seen
# in a web process only when its pages are composited with GL. (The UI
# process may hold an idle GL context for a view either way.)
GL_COMPOSITING_THREADS = ("Compositor", "llvmpipe", "SkiaGPUWorker")


def software_gl():
    """The program's own rule: GL would be drawn in software."""
    try:
        nodes = [n for n in os.listdir("/dev/dri") if n.startswith("renderD")]
    except OSError:
        nodes = []
    if not any(os.access(os.path.join("/dev/dri", n), os.R_OK | os.W_OK) for n in nodes):
        return True
    forced = os.environ.get("LIBGL_ALWAYS_SOFTWARE", "")
    if forced and forced not in ("0", "false"):
        return True
    drivers = (os.environ.get("GALLIUM_DRIVER", ""), os.environ.get("MESA_LOADER_DRIVER_OVERRIDE", ""))
    return any(d in ("llvmpipe", "softpipe", "swrast", "lavapipe") for d in drivers)


def role(pid, root):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            name = os.path.basename(f.read().split(b"\0")[0].decode(errors="replace"))
    except OSError:
        return "gone"
    return "UI process" if pid == root else name


def rollup(pid):
    values = dict.fromkeys(FIELDS, 0)
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                key, _, rest = line.partition(":")
                if key in values:
                    values[key] = int(rest.split()[0])
    except OSError:
        pass
    return values


def by_mapping(pid):
    """Resident KiB per mapped file (by base name) or kind of anonymous memory."""
    found = {}
    name = None
    try:
        with open(f"/proc/{pid}/smaps") as f:
            for line in f:
                head = line.split(None, 5)
                if "-" in head[0] and len(head) >= 5 and ":" not in head[0]:
                    path = head[5].strip() if len(head) > 5 else ""
                    name = os.path.basename(path) if path.startswith("/") else (path or "[anonymous]")
                elif line.startswith("Rss:"):
                    found[name] = found.get(name, 0) + int(line.split()[1])
    except OSError:
        pass
    return found


def gl_compositing(pids, root):
    """True when a web process of the tree runs GL compositing threads. (Every
    WebKitGTK process tree maps the GL driver, whatever it paints with.)"""
    for pid in pids:
        if role(pid, root) != "WebKitWebProcess":
            continue
        try:
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/comm") as f:
                    name = f.read()
                if any(mark in name for mark in GL_COMPOSITING_THREADS):
                    return True
        except OSError:
            pass
    return False


def tree_rss(pid):
    return sum(rollup(p)["Rss"] for p in tree(pid))


def settle(pid, limit=30.0):
    history = [tree_rss(pid)]
    deadline = time.time() + limit
    while time.time() < deadline:
        time.sleep(1)
        history.append(tree_rss(pid))
        if len(history) >= 4 and max(history[-4:]) - min(history[-4:]) < 1024:
            break


VIEWPORT = "done([innerWidth, innerHeight, outerWidth, outerHeight])"


def fit_viewport(drv, size):
    """Resizes the window so that its page area is `size` (MiniBrowser's
    toolbar takes part of its window)."""
    for _ in range(3):
        inner_w, inner_h, outer_w, outer_h = drv.run(VIEWPORT)
        if [inner_w, inner_h] == list(size):
            return
        drv.call("POST", f"/session/{drv.session}/window/rect",
                 {"width": size[0] + outer_w - inner_w, "height": size[1] + outer_h - inner_h})
        time.sleep(0.5)


def measure(binary, url, env, home_script, viewport=None):
    """Starts `binary`, waits for its page and for the tree to settle; answers
    the figures per process, whether its web process composites with GL, the
    page area, and the resident memory per mapping of each process."""
    work = tempfile.mkdtemp(prefix="zarvo-idle-bench-")
    drv = None
    try:
        drv = Session("WebKitWebDriver", binary, [], private_env(work) | env, timeout=120)
        if viewport:
            fit_viewport(drv, viewport)
        if url:
            drv.call("POST", f"/session/{drv.session}/url", {"url": url})
        drv.wait_loaded()
        if drv.wait_for(home_script, 60) is None:
            raise RuntimeError(f"{os.path.basename(binary)}: the page never showed")
        size = drv.run(VIEWPORT)[:2]
        root = drv.program_pid()
        settle(root)
        pids = tree(root)
        per, maps = {}, {}
        for pid in pids:
            name = role(pid, root)
            row = per.setdefault(name, dict.fromkeys(FIELDS, 0))
            for key, value in rollup(pid).items():
                row[key] += value
            for mapping, kib in by_mapping(pid).items():
                maps.setdefault(name, {})[mapping] = maps.get(name, {}).get(mapping, 0) + kib
        return per, gl_compositing(pids, root), size, maps
    finally:
        if drv:
            drv.close()
        shutil.rmtree(work, ignore_errors=True)


def mib(kib):
    return kib / 1024.0


def table(name, runs, gl):
    print(f"\n{name}  (GL compositing: {'yes' if any(gl) else 'no'})")
    print(f"  {'process':22s} {'RSS':>8s} {'PSS':>8s} {'PSSanon':>8s} {'PSSfile':>8s} {'PSSshm':>8s}"
          f" {'anon':>8s} {'privDirty':>9s}   (MiB, medians)")
    names = sorted({n for r in runs for n in r}, key=lambda n: (n != "UI process", n))
    for n in names + ["total"]:
        def med(key):
            if n == "total":
                return statistics.median(sum(r[p][key] for p in r) for r in runs)
            return statistics.median(r.get(n, {}).get(key, 0) for r in runs)
        print(f"  {n:22s} {mib(med('Rss')):8.1f} {mib(med('Pss')):8.1f} {mib(med('Pss_Anon')):8.1f}"
              f" {mib(med('Pss_File')):8.1f} {mib(med('Pss_Shmem')):8.1f} {mib(med('Anonymous')):8.1f}"
              f" {mib(med('Private_Dirty')):9.1f}")


def total(runs, key):
    return statistics.median(sum(r[p][key] for p in r) for r in runs)


def breakdown(ours, theirs, count):
    """The mappings whose resident size differs most, per process (last run)."""
    print(f"\nwhere the difference lies (last run, resident MiB, Zarvo PDF - MiniBrowser, largest {count}):")
    for name in sorted(set(ours) | set(theirs), key=lambda n: (n != "UI process", n)):
        a, b = ours.get(name, {}), theirs.get(name, {})
        rows = sorted(set(a) | set(b), key=lambda m: -abs(a.get(m, 0) - b.get(m, 0)))[:count]
        print(f"  {name}: " + ", ".join(f"{m} {mib(a.get(m, 0) - b.get(m, 0)):+.1f}" for m in rows))


def serve(folder):
    """A plain local HTTP server over `folder` (module scripts do not load
    from file://); answers the process and the address of its index."""
    port = free_port()
    server = subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1",
                               "--directory", os.path.abspath(folder)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    return server, f"http://127.0.0.1:{port}/index.html"


PAGE_PARTS = (
    ("style", "the start page and its style sheet, no scripts", "no-scripts.html"),
    ("scripts", "the scripts loaded and run, nothing drawn", "no-root.html"),
    ("home", "the home screen", "index.html"),
    ("unscrolled", "the home screen, main column not scrolling", "unscrolled.html"),
    ("late-jit", "the home screen, script compiler started later", "index.html"),
)
# The script engine's first compiler tier after ten times its usual warm-up
# (an engine option read from the environment): how much of the home screen's
# memory is compiled code and its data.
LATE_JIT = {"JSC_thresholdForJITAfterWarmUp": "5000"}


def page_parts_folder(dist):
    """A folder that serves `dist` and, beside its start page, the variants of
    PAGE_PARTS (the assets are linked, not copied)."""
    folder = tempfile.mkdtemp(prefix="zarvo-idle-parts-")
    dist = os.path.abspath(dist)
    for name in os.listdir(dist):
        os.symlink(os.path.join(dist, name), os.path.join(folder, name))
    with open(os.path.join(dist, "index.html"), encoding="utf-8") as f:
        start = f.read()
    entry = start[start.index('<script type="module"'):]
    entry = entry[:entry.index("</script>") + len("</script>")]
    variants = {
        "no-scripts.html": start.replace(entry, ""),
        "no-root.html": start.replace('<div id="root"></div>', '<div id="no-root"></div>'),
        "unscrolled.html": start.replace("</head>", "<style>.zarvo-main-area{overflow-y:hidden!important}</style></head>"),
    }
    for name, text in variants.items():
        if text == start:
            raise RuntimeError(f"{name}: the start page no longer has the part it leaves out")
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(text)
    return folder


def page_parts(dist, runs, env, size):
    """Web-process anonymous memory of MiniBrowser on the trivial page and on
    each variant of the front end (medians), in turns."""
    folder = page_parts_folder(dist)
    server, index = serve(folder)
    base = index.rsplit("/", 1)[0]
    seen = {"trivial": []} | {key: [] for key, _, _ in PAGE_PARTS}
    try:
        for _ in range(runs):
            plan = [("trivial", TRIVIAL_PAGE, "done(document.querySelector('p') ? 1 : null)")]
            for key, _, page in PAGE_PARTS:
                ready = "done(document.querySelector('.app-home') ? 1 : null)" if key in ("home", "unscrolled", "late-jit") \
                    else "done(document.readyState === 'complete' ? 1 : null)"
                plan.append((key, f"{base}/{page}", ready))
            for key, url, ready in plan:
                per, _, _, _ = measure(MINIBROWSER, url, env | (LATE_JIT if key == "late-jit" else {}), ready, size)
                seen[key].append(per.get("WebKitWebProcess", {}).get("Anonymous", 0))
    finally:
        server.terminate()
        shutil.rmtree(folder, ignore_errors=True)
    lines = ["", "the page's parts, MiniBrowser's web process, anonymous MiB (medians):"]
    previous = statistics.median(seen["trivial"])
    lines.append(f"  {'a trivial page':48s} {mib(previous):7.1f}")
    for key, title, _ in PAGE_PARTS:
        value = statistics.median(seen[key])
        variant = key in ("unscrolled", "late-jit")
        step = value - (statistics.median(seen["home"]) if variant else previous)
        label = "against the home screen" if variant else "over the one before"
        lines.append(f"  {title:48s} {mib(value):7.1f}  ({mib(step):+.1f} {label})")
        if not variant:
            previous = value
    return lines


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--minibrowser-default", action="store_true",
                    help="also measure MiniBrowser on its own default GL settings")
    ap.add_argument("--front-end", metavar="DIST",
                    help="also measure MiniBrowser showing the built front end DIST (same GL situation): "
                         "what the page costs, apart from the shell")
    ap.add_argument("--page-parts", metavar="DIST",
                    help="also split the page's cost in MiniBrowser's web process into the parts that build it "
                         "(style sheet, scripts run, home screen; the home screen without its scrolling layer, "
                         "and with the script compiler started later)")
    ap.add_argument("--breakdown", type=int, default=8, metavar="N",
                    help="print the N mappings whose resident size differs most, per process (0: none)")
    opts = ap.parse_args()
    program = os.path.abspath(opts.program)
    cpu = software_gl()
    same_gl = {"WEBKIT_SKIA_ENABLE_CPU_RENDERING": "1"} if cpu else {}
    home = "done(document.querySelector('.app-home') ? 1 : null)"
    page = "done(document.querySelector('p') ? 1 : null)"
    server, front_end = serve(opts.front_end) if opts.front_end else (None, None)
    xvfb = start_display()
    rows = {"program": "Zarvo PDF at the home screen",
            "mini": "MiniBrowser on a trivial page, same GL situation",
            "mini-default": "MiniBrowser on a trivial page, its own defaults",
            "mini-front-end": "MiniBrowser showing the program's front end, same GL situation"}
    results = {key: ([], []) for key in rows}
    maps, sizes = {}, set()
    try:
        for _ in range(opts.runs):
            per, gl, size, maps["program"] = measure(program, None, {}, home)
            results["program"][0].append(per)
            results["program"][1].append(gl)
            plan = [("mini", TRIVIAL_PAGE, same_gl, page)]
            if opts.minibrowser_default:
                plan.append(("mini-default", TRIVIAL_PAGE, {}, page))
            if front_end:
                plan.append(("mini-front-end", front_end, same_gl, home))
            for key, url, env, script in plan:
                per, gl, mini_size, maps[key] = measure(MINIBROWSER, url, env, script, size)
                results[key][0].append(per)
                results[key][1].append(gl)
                if key == "mini":
                    sizes.add((tuple(size), tuple(mini_size)))
        parts = page_parts(opts.page_parts, opts.runs, same_gl, size) if opts.page_parts else []
    finally:
        xvfb.terminate()
        if server:
            server.terminate()
    print(f"GL situation: {'software GL, both paint layers on the CPU' if cpu else 'a usable GPU, both paint with GL'}")
    print("page areas (program, MiniBrowser): " + ", ".join(f"{a[0]}x{a[1]} / {b[0]}x{b[1]}" for a, b in sorted(sizes)))
    for key, title in rows.items():
        if results[key][0]:
            table(title, *results[key])
    if opts.breakdown:
        breakdown(maps["program"], maps["mini"], opts.breakdown)
    for line in parts:
        print(line)
    ours, theirs = results["program"][0], results["mini"][0]
    print()
    for key, label in (("Rss", "RSS"), ("Pss", "PSS"), ("Anonymous", "anonymous")):
        a, b = total(ours, key), total(theirs, key)
        goal = " (goal <= 1.05x)" if key == "Rss" else ""
        print(f"idle tree {label}: Zarvo PDF {mib(a):.0f} MiB, MiniBrowser {mib(b):.0f} MiB, ratio {a / b:.2f}x{goal}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
