#!/usr/bin/env python3
"""PDF to TIFF in the real program (the test build, WebKitGTK, private Xvfb)
beside what a user has: `pdftoppm -r 144 -tiff` then `tiffcp` into one
multi-page file, taken in turns with it in the same run, with the paired
ratios (ours / theirs of each pair: min / median).

Ours is the whole conversion as the conversion screen calls it: the PDF's
bytes opened, every page drawn at scale 2 (144 dpi), read back, compressed
with PackBits, and the file written. The first conversion of each file is
kept and checked: `tiffinfo` (one frame a page, 144 dpi, PackBits, RGB) and
each frame against the page `pdftoppm` draws (ImageMagick `compare`: mean
absolute difference, share of pixels off by more than a quarter), and, with
--against, frame by frame against a TIFF written before (pixels identical).

    make build-test-desktop
    bench/pdf-to-images/tiff.py --program build/desktop/zarvo-pdf [--runs 3] [--phases] [file.pdf ...]

Files by default: a document of 40 picture pages made here (each page a
column of licence text and a photo, every photo a JPEG of its own, as a
brochure or a scanned handout has them), the bzip2 manual (38 pages) and the
libtasn1 manual (36). --busy N keeps N more processes spinning on the
machine's cores throughout, for the rows of a busy machine.
--phases adds, in the program, where the time goes: drawing (paced by
animation frames as for the screen, and not), reading the pixels back,
compressing, writing. --keep DIR leaves each kept TIFF there. --threads
adds, for each timed run, the CPU time of the program's threads (the shell,
the web process's page thread, its compositor and software GL threads, its
workers, the network process) summed by kind. --browser-args hands the
program web view feature switches ("+Name -Name", as
WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS does); --still runs the screen with its
animations and transitions held (an experiment on what they cost, not how
the screen looks). --beside-args / --beside-still start a second program so
set up, its runs taken in turns with the first's, each beside its own peer;
--beside-program does the same with another build of the program (the one
before a change, copied aside), so a change is measured in turns with it.

The machine may be shared: only the ratios taken within this run count.
"""
import argparse
import base64
import glob
import gzip
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "e2e_support"))
sys.path.insert(0, os.path.join(ROOT, "bench", "lib"))
from webdriver_session import start_display, stop  # noqa: E402
from probe import probe_session  # noqa: E402
from processes import thread_times, tree  # noqa: E402

# The PDF to TIFF screen as a person uses it: the file goes into its drop
# zone's picker; once the file is shown with its button, the button; timed
# from the click until the result's Download button is there. Then Start over.
SCREEN = """
const [data] = arguments;
const until = (test) => new Promise((resolve) => {
  const found = test();
  if (found) { resolve(found); return; }
  const watch = new MutationObserver(() => {
    const now = test();
    if (now) { watch.disconnect(); resolve(now); }
  });
  watch.observe(document.body, { childList: true, subtree: true, attributes: true, characterData: true });
});
(async () => {
  if (location.pathname !== '/pdf-to-tiff') {
    history.pushState(null, '', '/pdf-to-tiff');
    dispatchEvent(new PopStateEvent('popstate'));
  }
  const input = await until(() => document.querySelector('.dropzone-container input[type=file]'));
  const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
  const transfer = new DataTransfer();
  transfer.items.add(new File([bytes], 'manual.pdf', { type: 'application/pdf' }));
  input.files = transfer.files;
  input.dispatchEvent(new Event('change', { bubbles: true }));
  const convert = await until(() => !document.querySelector('.processing-hero-card')
    && document.querySelector('.convert-primary-btn'));
  const start = performance.now();
  convert.click();
  const download = await until(() => document.querySelector('.result-primary-actions .btn-primary'));
  const ms = performance.now() - start;
  const text = download.closest('.result-primary-actions')?.parentElement?.textContent ?? '';
  const again = document.querySelectorAll('.result-primary-actions .btn-secondary');
  again[again.length - 1].click();
  await until(() => document.querySelector('.dropzone-container input[type=file]'));
  done({ ms, text: text.slice(0, 200) });
})().catch((e) => done(String(e)));
"""

PICTURE_PAGES = "picture pages"
DEFAULT_FILES = [PICTURE_PAGES, "/usr/share/doc/bzip2/manual.pdf.gz", "/usr/share/doc/libtasn1-doc/libtasn1.pdf"]
PHOTOS = "/usr/share/backgrounds/mate/nature/*.jpg"
LICENCE = "/usr/share/common-licenses/GPL-3"


def jpeg_frame(data):
    """(width, height, components) of a JPEG's frame header."""
    at = 2
    while at + 4 <= len(data):
        marker, length = data[at + 1], int.from_bytes(data[at + 2:at + 4], "big")
        if marker in (0xC0, 0xC1, 0xC2):
            return (int.from_bytes(data[at + 7:at + 9], "big"), int.from_bytes(data[at + 5:at + 7], "big"),
                    data[at + 9])
        at += 2 + length
    raise ValueError("no JPEG frame header")


def picture_pages_pdf(path, count=40):
    """`count` A4 pages, each a column of the GPL's text above a photo (the
    mate-backgrounds photos in turn, each page's its own JPEG object)."""
    photos = sorted(glob.glob(PHOTOS))
    if not photos:
        raise RuntimeError(f"no photos at {PHOTOS} (scripts/setup installs mate-backgrounds)")
    with open(LICENCE, encoding="utf-8") as f:
        lines = f.read().splitlines()
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", None,
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"]
    kids = []
    for k in range(count):
        with open(photos[k % len(photos)], "rb") as f:
            photo = f.read()
        width, height, components = jpeg_frame(photo)
        space = {1: b"/DeviceGray", 3: b"/DeviceRGB"}[components]
        objects.append(b"<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace %s /BitsPerComponent 8 "
                       b"/Filter /DCTDecode /Length %d >>\nstream\n" % (width, height, space, len(photo))
                       + photo + b"\nendstream")
        image = len(objects)
        first = k * 38 % len(lines)
        shown = " ".join("(%s) '" % line.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
                         for line in lines[first:first + 38])
        drawn = 483 * height / width
        content = zlib.compress((f"q 483 0 0 {drawn:.2f} 56 {360 - drawn:.2f} cm /Im0 Do Q "
                                 f"BT /F1 9 Tf 11 TL 56 800 Td {shown} ET").encode("latin-1", "replace"))
        objects.append(b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(content) + content + b"\nendstream")
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Contents %d 0 R "
                       b"/Resources << /Font << /F1 3 0 R >> /XObject << /Im0 %d 0 R >> >> >>" % (len(objects), image))
        kids.append(len(objects))
    objects[1] = b"<< /Type /Pages /Count %d /Kids [%s] >>" % (count, b" ".join(b"%d 0 R" % n for n in kids))
    with open(path, "wb") as out:
        out.write(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
        offsets = []
        for number, body in enumerate(objects, 1):
            offsets.append(out.tell())
            out.write(b"%d 0 obj\n" % number + body + b"\nendobj\n")
        table = out.tell()
        out.write(b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1))
        out.write(b"".join(b"%010d 00000 n \n" % o for o in offsets))
        out.write(b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, table))


def spin(count):
    """`count` processes that keep a core busy each, until stopped."""
    return [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(count)]
DPI = 144


# Held animations: the screen as it is, but nothing on it moves by itself.
STILL = """
const style = document.createElement('style');
style.id = 'bench-still';
style.textContent = '*, *::before, *::after { animation-play-state: paused !important; transition: none !important; }';
document.head.append(style);
done(true);
"""


def variant(switches, still, program=None):
    """How a program of the run is set up, as its rows name it."""
    built = f"{program}, " if program else ""
    return f"{built}switches {switches or 'none'}, animations {'held' if still else 'as they are'}"


def thread_kind(process, name):
    """The kind a thread counts under: its process, and within the web
    process the page's thread, the compositor, software GL, workers."""
    if process == "web":
        if name.startswith("llvmpipe"):
            return "web: software GL"
        for mark, kind in (("Compositor", "web: compositor"), ("ReceiveQueue", "web: messages in"),
                           ("WebWorker", "web: workers"), ("Worker", "web: workers"), ("Heap", "web: garbage collector")):
            if mark in name:
                return kind
        return "web: page thread" if name.startswith("WebKitWebProces") else "web: " + name.rstrip("0123456789#")
    return process


def thread_cpu(program):
    """CPU seconds (user + system) of every thread below the program, with its kind."""
    kinds = {}
    for pid in tree(program):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                line = f.read()
        except OSError:
            continue
        kinds[pid] = ("web" if b"WebKitWebProcess" in line else "network" if b"WebKitNetworkProcess" in line
                      else "shell" if pid == program else "other")
    return {(pid, task): (thread_kind(kinds[pid], name), ms / 1000)
            for (pid, task, name), ms in thread_times(list(kinds)).items()}


def cpu_spent(before, after):
    """CPU seconds by kind between two readings of thread_cpu."""
    spent = {}
    for key, (kind, seconds) in after.items():
        spent[kind] = spent.get(kind, 0) + seconds - before.get(key, (kind, 0))[1]
    return spent


def load():
    return f"load {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores"


def peer(pdf, folder):
    """pdftoppm's TIFF pages joined by tiffcp, as a user would; answers (ms, file)."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    out = os.path.join(folder, "all.tif")
    start = time.perf_counter()
    subprocess.run(["pdftoppm", "-r", str(DPI), "-tiff", pdf, os.path.join(folder, "p")], check=True)
    pages = sorted(glob.glob(os.path.join(folder, "p-*.tif")))
    subprocess.run(["tiffcp", *pages, out], check=True)
    return (time.perf_counter() - start) * 1000, out


def frames(tiff):
    """(width, height, compression, photometric, resolution) of every directory tiffinfo lists."""
    info = subprocess.run(["tiffinfo", tiff], capture_output=True, text=True, check=True).stdout
    found = []
    for block in info.split("TIFF Directory at offset")[1:]:
        size = re.search(r"Image Width: (\d+) Image Length: (\d+)", block)
        found.append((int(size[1]), int(size[2]),
                      re.search(r"Compression Scheme: (.*)", block)[1].strip(),
                      re.search(r"Photometric Interpretation: (.*)", block)[1].strip(),
                      (re.search(r"Resolution: (.*)", block) or [None, "none"])[1].strip()))
    return found


def compare(a, b, k, metric, fuzz=None):
    argv = ["compare", "-metric", metric] + (["-fuzz", fuzz] if fuzz else []) + [f"{a}[{k}]", f"{b}[{k}]", "null:"]
    text = subprocess.run(argv, capture_output=True, text=True).stderr.strip()
    return float(text.split()[0])


def check(ours, pdf, pages, theirs, against):
    """The kept file, read by the user's tools; answers the lines to print and whether it holds."""
    lines, holds = [], True
    listed = frames(ours)
    want = [("PackBits", "RGB color", f"{DPI}, {DPI} pixels/inch")]
    kinds = sorted({f[2:] for f in listed})
    sizes = sorted({f[:2] for f in listed})
    ok = len(listed) == pages and kinds == want
    holds &= ok
    lines.append(f"  tiffinfo: {len(listed)} frames for {pages} pages, {kinds}, sizes {sizes}: {'ok' if ok else 'WRONG'}")
    mae, off = [], []
    for k in range(pages):
        mae.append(compare(ours, theirs, k, "MAE"))
        off.append(compare(ours, theirs, k, "AE", "25%"))
    area = listed[0][0] * listed[0][1] if listed else 1
    lines.append(f"  against pdftoppm, per frame: mean absolute difference max {max(mae) / 655.35:.2f}% "
                 f"(median {statistics.median(mae) / 655.35:.2f}%), pixels off by > 25% max {max(off) / area * 100:.2f}%")
    if against:
        same = [compare(ours, against, k, "AE") for k in range(pages)]
        differing = [k + 1 for k, n in enumerate(same) if n]
        holds &= not differing and len(frames(against)) == pages
        lines.append(f"  against {against}: {'every frame identical' if not differing else f'frames differ: {differing}'}")
    return lines, holds


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "desktop", "zarvo-pdf"))
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--phases", action="store_true")
    ap.add_argument("--screen", action="store_true", help="also the PDF to TIFF screen, click to Download button")
    ap.add_argument("--threads", action="store_true", help="CPU time of the program's threads, by kind, per run")
    ap.add_argument("--browser-args", help="web view feature switches for the program, e.g. +Name")
    ap.add_argument("--still", action="store_true", help="the screen with its animations held (an experiment)")
    ap.add_argument("--beside-args", help="a second program with these switches, its runs taken in turns with the first's")
    ap.add_argument("--beside-still", action="store_true", help="a second program with its animations held, in turns")
    ap.add_argument("--beside-program", help="a second program, another build (e.g. the one before a change), in turns")
    ap.add_argument("--keep", help="folder for the kept TIFF of each file")
    ap.add_argument("--against", nargs="*", default=[], help="an earlier TIFF of each file, in the same order")
    ap.add_argument("--busy", type=int, default=0, help="processes kept spinning on the cores throughout")
    ap.add_argument("files", nargs="*", help=f'PDF files (.gz read unpacked), or "{PICTURE_PAGES}" for the document made here')
    opts = ap.parse_args()
    work = tempfile.mkdtemp(prefix="zarvo-bench-tiff-")
    holds = True
    spinning = spin(opts.busy)
    xvfb = start_display()
    try:
        drv = probe_session(opts.driver, os.path.abspath(opts.program), os.path.join(work, "session"),
                            browser_args=opts.browser_args)
        beside = None
        try:
            if opts.beside_args is not None or opts.beside_still or opts.beside_program:
                beside = probe_session(opts.driver, os.path.abspath(opts.beside_program or opts.program),
                                       os.path.join(work, "beside"),
                                       browser_args=opts.beside_args)
                if opts.beside_still:
                    beside.run(STILL)
            print(f"program {opts.program}; {load()}, {opts.busy} spinning processes; web view switches: {opts.browser_args or 'none'}; "
                  f"animations {'held' if opts.still else 'as they are'}", flush=True)
            if opts.still:
                drv.run(STILL)
            program = drv.program_pid()
            named = opts.program if opts.beside_program else None
            sessions = [(variant(opts.browser_args, opts.still, named), drv, program)]
            if beside:
                sessions.append((variant(opts.beside_args, opts.beside_still, opts.beside_program), beside,
                                 beside.program_pid()))
            for i, source in enumerate(opts.files or DEFAULT_FILES):
                if source == PICTURE_PAGES:
                    name = "picture-pages.pdf"
                    pdf = os.path.join(work, name)
                    picture_pages_pdf(pdf)
                else:
                    name = os.path.basename(source).removesuffix(".gz")
                    pdf = os.path.join(work, name)
                    with open(source, "rb") as f:
                        data = f.read()
                    with open(pdf, "wb") as f:
                        f.write(gzip.decompress(data) if source.endswith(".gz") else data)
                pages = int(re.search(r"Pages:\s+(\d+)", subprocess.run(["pdfinfo", pdf], capture_output=True,
                                                                          text=True, check=True).stdout)[1])
                encoded = base64.b64encode(open(pdf, "rb").read()).decode()
                kept = drv.run("window.__zarvoProbe.timeTiff(arguments[0], true).then(done, (e) => done(String(e)))",
                               encoded)
                if not isinstance(kept, dict):
                    raise RuntimeError(f"the conversion failed: {kept}")
                ours_file = os.path.join(opts.keep or work, name.removesuffix(".pdf") + ".tiff")
                os.makedirs(os.path.dirname(ours_file), exist_ok=True)
                with open(ours_file, "wb") as f:
                    f.write(base64.b64decode(kept["base64"]))
                _, theirs_file = peer(pdf, os.path.join(work, "peer"))
                print(f"{name}: {pages} pages, ours {kept['size'] / 1048576:.1f} MiB (PackBits), "
                      f"pdftoppm+tiffcp {os.path.getsize(theirs_file) / 1048576:.1f} MiB (uncompressed); "
                      f"first conversion {kept['ms']:.0f} ms", flush=True)
                if opts.beside_program:
                    other = beside.run("window.__zarvoProbe.timeTiff(arguments[0], true)"
                                       ".then(done, (e) => done(String(e)))", encoded)
                    same = isinstance(other, dict) and base64.b64decode(other["base64"]) == open(ours_file, "rb").read()
                    holds &= same
                    print(f"  against {opts.beside_program}'s file: {'the same bytes' if same else 'BYTES DIFFER'}",
                          flush=True)
                against = opts.against[i] if i < len(opts.against) else None
                lines, ok = check(ours_file, pdf, pages, theirs_file, against)
                holds &= ok
                print("\n".join(lines), flush=True)

                def paired(what, script):
                    ours = {label: [] for label, _, _ in sessions}
                    theirs = {label: [] for label, _, _ in sessions}
                    for _ in range(opts.runs):
                        for label, session, pid in sessions:
                            before = thread_cpu(pid) if opts.threads else None
                            took = session.run(script, encoded)
                            if not isinstance(took, dict):
                                raise RuntimeError(f"{what} did not finish: {took}")
                            ours[label].append(took["ms"])
                            if before is not None:
                                spent = sorted(cpu_spent(before, thread_cpu(pid)).items(), key=lambda kv: -kv[1])
                                print(f"  {label}: {took['ms']:.0f} ms; CPU s: " +
                                      ", ".join(f"{kind} {seconds:.2f}" for kind, seconds in spent if seconds >= 0.01),
                                      flush=True)
                            theirs[label].append(peer(pdf, os.path.join(work, "peer"))[0])
                    for label, _, _ in sessions:
                        ratios = sorted(a / b for a, b in zip(ours[label], theirs[label]))
                        print(f"ROW {what}{'' if len(sessions) == 1 else ', ' + label}: "
                              f"ours {statistics.median(ours[label]):.0f} ms | "
                              f"pdftoppm -tiff + tiffcp {statistics.median(theirs[label]):.0f} ms | "
                              f"ratio {ratios[0]:.2f}x / {statistics.median(ratios):.2f}x (min / median of {opts.runs}) | "
                              f"goal <= 3x | {load()}", flush=True)

                paired(f"PDF -> TIFF at {DPI} dpi, {name} ({pages} pages)",
                       "window.__zarvoProbe.timeTiff(arguments[0]).then(done, (e) => done(String(e)))")
                if opts.screen:
                    paired(f"PDF to TIFF screen, {name}, Convert to the Download button", SCREEN)
                if opts.phases:
                    for paced in (True, False):
                        p = drv.run("window.__zarvoProbe.tiffPhases(arguments[0], arguments[1])"
                                    ".then(done, (e) => done(String(e)))", encoded, paced)
                        print(f"  phases, drawing {'paced by animation frames' if paced else 'one slice after another'}: "
                              f"total {p['total']:.0f} ms = draw {p['draw']:.0f} + read back {p['read']:.0f} "
                              f"+ compress {p['compress']:.0f} + write {p['write']:.0f} ms; {load()}", flush=True)
        finally:
            drv.close()
            if beside:
                beside.close()
    finally:
        stop(xvfb)
        for process in spinning:
            process.kill()
            process.wait()
        shutil.rmtree(work, ignore_errors=True)
    print("every kept TIFF holds" if holds else "A KEPT TIFF DOES NOT HOLD", flush=True)
    return 0 if holds else 1


if __name__ == "__main__":
    sys.exit(main())
