#!/usr/bin/env python3
"""SVG to PDF in the real program (a test build) through WebKitWebDriver under
a display, one table of files converted one after another in one window:

- hostile pictures (nested entities, a picture embedding them, a kilobyte of
  "<use>" references drawing a billion rectangles, one path of ten million
  segments, a million small rectangles) end with the screen's refusal, the
  window answering throughout: no gap over a second between the page's timer
  ticks, its calls to the shell or the answers to this script;
- ordinary pictures (a drawing program's SVG 1.1 export, whose document type
  declares its namespaces as entities, and large SVGs shipped with Debian:
  card and tile sheets, wallpapers) convert into a PDF of one picture that
  looks like what `rsvg-convert` draws of the same file.

The rows alternate, so each refusal is followed by a conversion that works.

Run: xvfb-run -a python3 hostile_svg_in_program.py --program zarvo-pdf \
       --driver WebKitWebDriver
"""
import base64
import gzip
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import ProgramRun, check, exit_code, program_options, with_args  # noqa: E402

# A hang guard only: a refusal came in a few seconds on a machine loaded
# four times over its cores; a drawing of a large card sheet in under a minute.
HANG_SECONDS = 600

# The window answers when nothing waits more than a second. On a machine
# busier than its cores every thread gets only a share of a core, so a
# waiting timer or call is served later by the same factor: the bound is
# the second times the load per core, when that is above one.
CORES = os.cpu_count() or 1


def answer_bound():
    return max(1.0, os.getloadavg()[0] / CORES)


# Each row's page is loaded anew; the mark tells the old page from the new one.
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
# timer and the longest call to the shell (one every 200 ms).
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

SVG_OPEN = '<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">'


def billion_laughs():
    lines = ['<!ENTITY lol0 "lol">']
    lines += [f'<!ENTITY lol{n} "{("&lol%d;" % (n - 1)) * 10}">' for n in range(1, 10)]
    return ('<?xml version="1.0"?>\n<!DOCTYPE svg [\n' + "\n".join(lines) + '\n]>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><text y="20">&lol9;</text></svg>')


def embedding(svg):
    """A plain SVG drawing `svg` as a picture of its own, given as a base64 data address."""
    address = "data:image/svg+xml;base64," + base64.b64encode(svg.encode()).decode("ascii")
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><image width="100" height="100" href="{address}"/></svg>'


def use_bomb():
    """A kilobyte: nine levels of groups, each drawing the one below ten times (a billion rectangles)."""
    defs = ['<rect id="l0" width="1" height="1"/>']
    defs += [f'<g id="l{k}">' + f'<use href="#l{k - 1}"/>' * 10 + '</g>' for k in range(1, 10)]
    return SVG_OPEN + '<defs>' + "".join(defs) + '</defs><use href="#l9"/></svg>'


# Made in the page: one path of ten million segments (50 MB), a million small rectangles (10 MB).
LONG_PATH = [SVG_OPEN + '<path fill="none" stroke="black" d="M0 0', " L9 9", 10 ** 7, '"/></svg>']
MANY_RECTS = [SVG_OPEN + "<style>rect { width: 1px; height: 1px }</style>", '<rect x="9"/>', 10 ** 6, "</svg>"]

NAMESPACES = [("ns_extend", "http://ns.adobe.com/Extensibility/1.0/"),
              ("ns_ai", "http://ns.adobe.com/AdobeIllustrator/10.0/"),
              ("ns_graphs", "http://ns.adobe.com/Graphs/1.0/"),
              ("ns_vars", "http://ns.adobe.com/Variables/1.0/"),
              ("ns_imrep", "http://ns.adobe.com/ImageReplacement/1.0/"),
              ("ns_sfw", "http://ns.adobe.com/SaveForWeb/1.0/"),
              ("ns_custom", "http://ns.adobe.com/GenericCustomNamespace/1.0/"),
              ("ns_adobe_xpath", "http://ns.adobe.com/XPath/1.0/")]


def drawing_program_export():
    """An SVG 1.1 export of a drawing program: its namespaces declared as entities."""
    entities = "\n".join(f'\t<!ENTITY {name} "{uri}">' for name, uri in NAMESPACES)
    return f'''<?xml version="1.0" encoding="utf-8"?>
<!-- Generator: drawing program, SVG Export Plug-In . SVG Version: 6.00 Build 0)  -->
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd" [
{entities}
]>
<svg version="1.1" id="Layer_1" xmlns:x="&ns_extend;" xmlns:i="&ns_ai;" xmlns:graph="&ns_graphs;"
\t xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" x="0px" y="0px" width="300px" height="400px"
\t viewBox="0 0 300 400" enable-background="new 0 0 300 400" xml:space="preserve">
<switch>
\t<foreignObject requiredExtensions="&ns_ai;" x="0" y="0" width="1" height="1">
\t\t<i:pgfRef  xlink:href="#program_pgf">
\t\t</i:pgfRef>
\t</foreignObject>
\t<g i:extraneous="self">
\t\t<rect fill="#C03020" width="300" height="400"/>
\t\t<circle fill="#2050C0" cx="150" cy="200" r="100"/>
\t\t<path fill="none" stroke="#208040" stroke-width="12" d="M20,380 L150,40 L280,380 Z"/>
\t</g>
</switch>
<i:pgf  id="program_pgf">
\t<![CDATA[
\teJzsvWmTHMeRIPi9zPo/5HyQGHoX0B0R
\t]]>
</i:pgf>
</svg>
'''


def debian(path):
    """An SVG Debian ships (scripts/setup installs its package), unpacked; None when missing."""
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        data = f.read()
    return gzip.decompress(data) if path.endswith(".svgz") else data


DEBIAN = {
    # the card sheet with the largest drawing cost (the budget was chosen on the card sheets)
    "german.svg": "/usr/share/carddecks/svg-xskat-german/german.svgz",
    # not among those the budget was chosen on: a tile sheet, a landscape drawing, a wallpaper
    "alphabet.svg": "/usr/share/kmahjongglib/tilesets/alphabet.svgz",
    "chinese_landscape.svg": "/usr/share/kmahjongglib/backgrounds/chinese_landscape.svgz",
    "joy.svg": "/usr/share/desktop-base/joy-inksplat-theme/wallpaper/contents/images/1920x1080.svg",
}

# (file name, its bytes or None, a generator made in the page or None, the refusal's words or None)
ROWS = [
    ("laughs.svg", billion_laughs().encode(), None, "expand to more than 16 MB of text"),
    ("program.svg", drawing_program_export().encode(), None, None),
    ("uses.svg", use_bomb().encode(), None, "drawing it takes more than 250,000 elements"),
    ("german.svg", "debian", None, None),
    ("long-path.svg", None, LONG_PATH, "larger than 16 MB"),
    ("alphabet.svg", "debian", None, None),
    ("rectangles.svg", None, MANY_RECTS, "drawing it takes more than 250,000 elements"),
    ("chinese_landscape.svg", "debian", None, None),
    ("embeds-laughs.svg", embedding(billion_laughs()).encode(), None, "a picture inside it declares its own entities"),
    ("joy.svg", "debian", None, None),
]

# The mean difference per channel (0 to 1) between the picture in the PDF and
# rsvg-convert's drawing; pictures of other content differ by over 0.2.
SAME_PICTURE = 0.03


def mean_difference(a, b):
    """ImageMagick's mean absolute error between two pictures of one size, 0 to 1."""
    out = subprocess.run(["compare", "-metric", "MAE", a, b, "null:"], capture_output=True, text=True)
    try:
        return float(out.stderr.split("(")[1].split(")")[0])
    except (IndexError, ValueError):
        return None


def compare_picture(folder, name, data, pdf):
    """Whether the PDF holds one picture that looks like rsvg-convert's drawing of the SVG."""
    images = subprocess.run(["pdfimages", "-list", pdf], capture_output=True, text=True).stdout
    check(len(images.strip().splitlines()) - 2 == 1, f"{name}: the PDF holds the one picture")
    prefix = os.path.join(folder, name + "-picture")
    subprocess.run(["pdfimages", "-png", pdf, prefix], check=True)
    picture = prefix + "-000.png"
    source = os.path.join(folder, name)
    with open(source, "wb") as f:
        f.write(data)
    reference = os.path.join(folder, name + "-rsvg.png")
    # The program stretches the picture over a white 1200 × 1600 canvas.
    drawn = subprocess.run(["rsvg-convert", "-w", "1200", "-h", "1600", "-b", "white", "-o", reference, source],
                           capture_output=True, text=True)
    check(drawn.returncode == 0, f"{name}: rsvg-convert draws it ({drawn.stderr.strip()[:200]})")
    if drawn.returncode == 0 and os.path.exists(picture):
        difference = mean_difference(picture, reference)
        check(difference is not None and difference <= SAME_PICTURE,
              f"{name}: the picture looks like rsvg-convert's (mean difference {difference})")


def main():
    opts = program_options()
    laughs = billion_laughs()
    check(len(laughs) < 1024 and len(use_bomb()) < 2048, f"the nesting bombs are small ({len(laughs)}, {len(use_bomb())} bytes)")

    with ProgramRun("zarvo-hostile-svg-") as program:
        program.save_each()
        driver = program.start(opts, [])
        driver.call("POST", f"/session/{driver.session}/timeouts", {"script": 120000})
        for row in ROWS:
            try:
                convert_row(program, driver, *row)
            except (RuntimeError, OSError) as error:
                # A page that stopped answering the driver: the rows after it cannot run.
                check(False, f"{row[0]}: the page answers the driver ({error})")
                break
    return exit_code()


def convert_row(program, driver, name, data, generator, refusal):
    """Converts one row's file and checks the outcome."""
    if data == "debian":
        data = debian(DEBIAN[name])
        if data is None:
            check(False, f"{DEBIAN[name]} is installed (scripts/setup installs it)")
            return
    saved = program.next_save(name + ".pdf")
    driver.run(GO, "/svg-to-pdf")
    encoded = base64.b64encode(data).decode("ascii") if data else ""
    given = driver.wait_for(with_args(CHOOSE, name, encoded, generator), timeout=120) is True
    check(given, f"the drop zone takes {name}")
    if not given:
        return
    driver.run(WATCH)
    if driver.wait_for(CONVERT, timeout=60) is not True:
        check(False, f"svg-to-pdf starts converting {name}")
        return
    # Wait for the state, timing every answer of the page on the way.
    started = time.monotonic()
    slowest = 0.0
    outcome = None
    while outcome is None and time.monotonic() - started < HANG_SECONDS:
        asked = time.monotonic()
        try:
            outcome = driver.run(OUTCOME)
        except RuntimeError:
            outcome = None
        slowest = max(slowest, time.monotonic() - asked)
        if outcome is None:
            time.sleep(0.2)
    gap, call, calls = driver.run(WATCHED)
    bound = answer_bound()
    print(f"{name}: {outcome and outcome[0]} after {time.monotonic() - started:.1f} s; longest timer gap "
          f"{gap:.2f} s, shell call {call:.2f} s ({calls} calls), script answer {slowest:.2f} s; "
          f"bound {bound:.2f} s (load {os.getloadavg()[0]:.1f})", flush=True)
    if refusal:
        check(outcome is not None and outcome[0] == "refused" and refusal in outcome[1],
              f"{name} is refused with the screen's text ({outcome and outcome[1]!r})")
        check(gap <= bound and call <= bound and slowest <= bound,
              f"{name}: the window answers within {bound:.2f} s throughout")
    else:
        check(outcome == ["converted", ""], f"{name} converts ({outcome})")
        if outcome == ["converted", ""]:
            deadline = time.monotonic() + 60
            while not os.path.exists(saved) and time.monotonic() < deadline:
                time.sleep(0.2)
            time.sleep(0.5)
            check(os.path.exists(saved), f"{name}: the save dialog hook wrote the PDF")
            if os.path.exists(saved):
                check(subprocess.run(["qpdf", "--check", saved], capture_output=True).returncode == 0,
                      f"{name}: the PDF passes qpdf --check")
                compare_picture(program.folder, name, data, saved)


if __name__ == "__main__":
    sys.exit(main())
