"""SVG to PDF on the real program's screen, shared by the program test and the
bench: a file given to the drop zone as the user's choice would give it, the
conversion started with the screen's button, its outcome (the refusal's text,
or the PDF the save-dialog hook writes) and the PDF's picture compared with
what `rsvg-convert` draws of the same file.
"""
import base64
import gzip
import os
import subprocess
import time

from webdriver_session import WAIT_GUARD_S, with_args

# Each file's page is loaded anew; the mark tells the old page from the new one.
GO = """
const path = arguments[0];
window.__leaving = true;
location.href = path;
done(true);
"""

# The file goes into the drop zone's picker as the user's choice would. Its
# text is given in base64, or made in the page (large files) as a head, a
# piece repeated a number of times and a tail.
CHOOSE = """
const [name, data, generator] = args;
const input = document.querySelector('.dropzone-container input[type=file]');
if (window.__leaving || !input) { done(null); } else {
  const part = generator
    ? generator[0] + generator[1].repeat(generator[2]) + generator[3]
    : Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
  const list = new DataTransfer();
  list.items.add(new File([part], name, { type: 'image/svg+xml' }));
  input.files = list.files;
  input.dispatchEvent(new Event('change', { bubbles: true }));
  done(true);
}
"""

# From now on the page notes the longest gap between the ticks of a 50 ms
# timer, and calls the shell (one call every 200 ms), noting the longest.
WATCH = """
const ipc = window.__ZARVO_IPC__;
const watch = window.__answerWatch = { gap: 0, call: 0, calls: 0, last: performance.now(), stop: false };
watch.timer = setInterval(() => {
  const now = performance.now();
  watch.gap = Math.max(watch.gap, now - watch.last);
  watch.last = now;
}, 50);
(async () => {
  while (!watch.stop) {
    const started = performance.now();
    try {
      await fetch(ipc.base + 'desktop_edition', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}' });
    } catch (e) {}
    watch.call = Math.max(watch.call, performance.now() - started);
    watch.calls++;
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
})();
done(true);
"""

WATCHED = """
const watch = window.__answerWatch;
watch.stop = true;
clearInterval(watch.timer);
done([Math.max(watch.gap, performance.now() - watch.last) / 1000, watch.call / 1000, watch.calls]);
"""

CONVERT = """
const button = document.querySelector('.single-tool-card .convert-primary-btn');
if (!button) { done(null); } else { button.click(); done(true); }
"""

# The state the conversion ended in: a refusal's text, or the result saved.
OUTCOME = """
const status = document.querySelector('.status-alert');
const download = document.querySelector('.result-primary-actions .btn-primary');
if (status) done(['refused', status.textContent]);
else if (download) { download.click(); done(['converted', '']); }
else done(null);
"""

# The picture is stretched over a white canvas of this size.
CANVAS = (1200, 1600)


def unpacked(path):
    """A file's bytes, unpacked when it is gzipped (.svgz); None when missing."""
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        data = f.read()
    return gzip.decompress(data) if data[:2] == b"\x1f\x8b" else data


def convert(program, driver, name, data=None, generator=None, hang_seconds=WAIT_GUARD_S * 3):
    """Converts one file on the screen. Answers (outcome, saved path, figures):
    the outcome ['refused', text] or ['converted', ''] or None (a hang, or a
    step that did not happen), and the page's longest timer gap, longest shell
    call, shell calls answered and longest answer to this script in seconds,
    all taken while the conversion ran."""
    saved = program.next_save(name + ".pdf")
    driver.run(GO, "/svg-to-pdf")
    encoded = base64.b64encode(data).decode("ascii") if data else ""
    if driver.wait_for(with_args(CHOOSE, name, encoded, generator), timeout=120) is not True:
        return None, saved, None
    driver.run(WATCH)
    if driver.wait_for(CONVERT, timeout=60) is not True:
        return None, saved, None
    started = time.monotonic()
    slowest = 0.0
    outcome = None
    while outcome is None and time.monotonic() - started < hang_seconds:
        asked = time.monotonic()
        outcome = driver.answer(OUTCOME)
        slowest = max(slowest, time.monotonic() - asked)
        if outcome is None:
            time.sleep(0.2)
    watched = driver.answer(WATCHED)
    figures = None
    if watched:
        figures = {"gap": watched[0], "call": watched[1], "calls": watched[2], "answer": slowest,
                   "seconds": time.monotonic() - started}
    return outcome, saved, figures


def mean_difference(a, b):
    """ImageMagick's mean absolute error between two pictures of one size, 0 to 1."""
    out = subprocess.run(["compare", "-metric", "MAE", a, b, "null:"], capture_output=True, text=True)
    try:
        return float(out.stderr.split("(")[1].split(")")[0])
    except (IndexError, ValueError):
        return None


def ink(picture):
    """The share of a picture's pixels that are not near white, 0 to 1."""
    out = subprocess.run(["convert", picture, "-alpha", "remove", "-colorspace", "Gray", "-threshold", "94%",
                          "-format", "%[fx:1-mean]", "info:"], capture_output=True, text=True)
    try:
        return float(out.stdout.strip())
    except ValueError:
        return None


def rsvg_drawing(folder, name, data):
    """rsvg-convert's drawing of the SVG at the canvas size over white: (png path or None, seconds, its error)."""
    source = os.path.join(folder, name)
    with open(source, "wb") as f:
        f.write(data)
    reference = os.path.join(folder, name + "-rsvg.png")
    started = time.monotonic()
    drawn = subprocess.run(["rsvg-convert", "-w", str(CANVAS[0]), "-h", str(CANVAS[1]), "-b", "white",
                            "-o", reference, source], capture_output=True, text=True)
    seconds = time.monotonic() - started
    return (reference if drawn.returncode == 0 else None), seconds, drawn.stderr.strip()[:200]


def pdf_picture(folder, name, pdf):
    """The one picture of the PDF as a PNG file; None when the PDF holds not exactly one."""
    images = subprocess.run(["pdfimages", "-list", pdf], capture_output=True, text=True).stdout
    if len(images.strip().splitlines()) - 2 != 1:
        return None
    prefix = os.path.join(folder, name + "-picture")
    subprocess.run(["pdfimages", "-png", pdf, prefix], check=True)
    picture = prefix + "-000.png"
    return picture if os.path.exists(picture) else None


def picture_likeness(picture, reference):
    """(mean difference, the picture's ink, the reference's ink) of the PDF's picture against rsvg-convert's."""
    return mean_difference(picture, reference), ink(picture), ink(reference)


def looks_alike(difference, picture_ink, reference_ink, same=0.03):
    """Whether the picture is rsvg-convert's: a small mean difference, and as
    much drawn on it (a near-blank picture of a line drawing differs little
    from the drawing on average, but has a fraction of its ink)."""
    if difference is None or picture_ink is None or reference_ink is None:
        return False
    return difference <= same and picture_ink >= 0.6 * reference_ink - 0.002
