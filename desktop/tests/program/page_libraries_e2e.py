#!/usr/bin/env python3
"""The page's libraries in the real program: the test build under a private
Xvfb, driven through WebKitWebDriver.

First the reader, as a user meets it: the program is started with a real
multi-page PDF of fractional page size on its command line; the first page's
text layer holds the page's words (as pdftotext reads them), a drag selects
words, and at 100 % and 115 % the page shows on screen pixel for pixel as its
canvas holds it (sharp text).

Then every library check of the probe (app/tests/program/checks/*.ts, one
file each, built into app/dist-probe and served under /__test__/probe/) runs
in the program's own page. A check reports facts checked in the page, files
that the validators below judge with independent tools, page texts compared
with pdftotext, page pictures compared with pdftoppm, and values that must
equal the same check's values in Chromium (run beside, through
app/tests/program/chromium.mjs).

Run: python3 page_libraries_e2e.py --program zarvo-pdf --driver WebKitWebDriver \
       --app app [--only check,...]
"""
import argparse
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import Session, check, exit_code, private_env, start_display, wait_until  # noqa: E402

# Debian's Python, which has the office readers (python3-openpyxl, python3-docx).
SYSTEM_PYTHON = "/usr/bin/python3"
# Real manuals on a Debian machine, the first of fractional page size.
MANUALS = ["/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf"]


def tool(*args, **kw):
    return subprocess.run(list(args), capture_output=True, text=True, **kw)


def words(text):
    return text.split()


def in_order(wanted, seen):
    """True when every wanted word appears in `seen` in the same order."""
    it = iter(seen)
    return all(any(w == s for s in it) for w in wanted)


# ---- validators: one per output kind ---------------------------------------

def validate_pdf(path, expect):
    checked = tool("qpdf", "--check", path)
    check(checked.returncode == 0, f"{os.path.basename(path)}: qpdf --check ({checked.stdout.strip()[-120:]})")
    info = tool("pdfinfo", path).stdout
    pages = re.search(r"^Pages:\s+(\d+)", info, re.M)
    if "count" in expect:
        check(pages and int(pages.group(1)) == expect["count"], f"{os.path.basename(path)}: pdfinfo pages {pages and pages.group(1)}")
    check(re.search(r"^Encrypted:\s+no", info, re.M) is not None, f"{os.path.basename(path)}: not encrypted")
    if "pageSizes" in expect:
        listed = tool("pdfinfo", "-f", "1", "-l", str(len(expect["pageSizes"]) + 1), path).stdout
        seen = [f"{round(float(w))}x{round(float(h))}" + ("" if rot == "0" else f" rot {rot}") for w, h, rot in
                re.findall(r"^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts.*\n^Page\s+\d+ rot:\s+(\d+)", listed, re.M)]
        check(seen == expect["pageSizes"], f"{os.path.basename(path)}: pdfinfo page sizes {seen}")
    if "text" in expect:
        text = tool("pdftotext", "-enc", "UTF-8", path, "-").stdout
        check(in_order(words(expect["text"]), words(text)), f"{os.path.basename(path)}: pdftotext holds {expect['text']!r} ({text.strip()[:120]!r})")


def zip_names(path):
    listed = tool("unzip", "-Z1", path)
    return listed.stdout.splitlines()


def validate_zip(path, expect):
    tested = tool("unzip", "-tq", path)
    check(tested.returncode == 0, f"{os.path.basename(path)}: unzip -t ({tested.stdout.strip()[:120]})")
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
    if "count" in expect:
        check(len(names) == expect["count"], f"{os.path.basename(path)}: {len(names)} entries")
    if "entries" in expect:
        check(all(n in names for n in expect["entries"]), f"{os.path.basename(path)}: entries {names}")


def office_text(path, script):
    out = tool(SYSTEM_PYTHON, "-c", script, path)
    check(out.returncode == 0, f"{os.path.basename(path)}: opened by an independent reader ({out.stderr.strip()[-200:]})")
    return out.stdout


def validate_xlsx(path, expect):
    validate_zip(path, {})
    text = office_text(path, "import sys, openpyxl\n"
                             "wb = openpyxl.load_workbook(sys.argv[1])\n"
                             "print(' '.join(str(c.value) for ws in wb for row in ws.iter_rows() for c in row if c.value is not None))")
    if "text" in expect:
        check(in_order(words(expect["text"]), words(text)), f"{os.path.basename(path)}: cells {text.strip()[:120]!r}")


def validate_docx(path, expect):
    validate_zip(path, {})
    text = office_text(path, "import sys, docx\nprint(' '.join(p.text for p in docx.Document(sys.argv[1]).paragraphs))")
    if "text" in expect:
        check(in_order(words(expect["text"]), words(text)), f"{os.path.basename(path)}: paragraphs {text.strip()[:120]!r}")


def validate_pptx(path, expect):
    validate_zip(path, {"entries": expect.get("entries", [])})
    with zipfile.ZipFile(path) as z:
        slides = [n for n in z.namelist() if re.match(r"ppt/slides/slide\d+\.xml$", n)]
        text = " ".join(re.sub(r"<[^>]+>", " ", z.read(n).decode("utf-8")) for n in slides)
        for n in z.namelist():
            if n.endswith(".xml") or n.endswith(".rels"):
                lint = subprocess.run(["xmllint", "--noout", "-"], input=z.read(n), capture_output=True)
                check(lint.returncode == 0, f"{os.path.basename(path)}: {n} is well-formed XML")
    if "text" in expect:
        check(in_order(words(expect["text"]), words(text)), f"{os.path.basename(path)}: slide text {text.strip()[:120]!r}")


def image_validator(kind):
    def validate(path, expect):
        out = tool("identify", "-format", "%m %w %h\n", path)
        fields = out.stdout.split()
        check(out.returncode == 0 and fields[:1] == [kind], f"{os.path.basename(path)}: identify says {out.stdout.strip()!r}")
        if "size" in expect:
            check(fields[1:3] == [str(v) for v in expect["size"]], f"{os.path.basename(path)}: size {fields[1:3]}")
        if kind == "TIFF":
            info = tool("tiffinfo", path)
            check(info.returncode == 0 and "TIFF Directory" in info.stdout, f"{os.path.basename(path)}: tiffinfo reads it")
    return validate


VALIDATORS = {
    "pdf": validate_pdf,
    "zip": validate_zip,
    "xlsx": validate_xlsx,
    "docx": validate_docx,
    "pptx": validate_pptx,
    "png": image_validator("PNG"),
    "jpeg": image_validator("JPEG"),
    "tiff": image_validator("TIFF"),
}


# ---- comparisons with the reference tools -----------------------------------

def pdftotext_words(path, page, layout=False):
    args = ["pdftotext", "-enc", "UTF-8", "-f", str(page), "-l", str(page)] + (["-layout"] if layout else []) + [path, "-"]
    return words(tool(*args).stdout)


def compare_render(work, fixture, ref):
    ours = os.path.join(work, f"ours-{ref['input']}-{ref['page']}.png")
    with open(ours, "wb") as f:
        f.write(base64.b64decode(ref["base64Png"]))
    prefix = os.path.join(work, f"poppler-{ref['input']}")
    tool("pdftoppm", "-png", "-r", str(72 * ref["scale"]), "-f", str(ref["page"]), "-l", str(ref["page"]), "-singlefile", fixture, prefix)
    diff = tool("compare", "-metric", "RMSE", ours, prefix + ".png", "null:")
    # "12.3 (0.0187)": the normalised error in brackets.
    m = re.search(r"\(([\d.e-]+)\)", diff.stderr)
    error = float(m.group(1)) if m else 1.0
    check(error < 0.05, f"{ref['input']} page {ref['page']} looks as pdftoppm draws it (RMSE {error:.4f})")


def judge(name, report, fixtures, work):
    for fact in report["facts"]:
        check(fact["ok"], f"{name}: {fact['what']}" + (f" ({fact['detail']})" if fact.get("detail") and not fact["ok"] else ""))
    for out in report["outputs"]:
        path = os.path.join(work, f"{name}-{out['name']}")
        with open(path, "wb") as f:
            f.write(base64.b64decode(out["base64"]))
        VALIDATORS[out["kind"]](path, out["expect"])
    for ref in report["pdftotext"]:
        # The two libraries split words apart differently ("x y" / "xy"): the
        # characters, in order, are compared.
        ours = "".join(words(ref["text"]))
        theirs = "".join(pdftotext_words(os.path.join(fixtures, ref["input"]), ref["page"], ref.get("layout", False)))
        check(ours == theirs, f"{name}: {ref['input']} page {ref['page']} has pdftotext's text ({ours[:60]!r} / {theirs[:60]!r})")
    for ref in report["renders"]:
        compare_render(work, os.path.join(fixtures, ref["input"]), ref)


# ---- the reader with a real manual ------------------------------------------

def wait_text_layer(drv):
    return drv.wait_for("""
      const spans = document.querySelectorAll('.quillo-page-sheet[data-page-number="1"] .textLayer span');
      done(spans.length ? [...spans].map((s) => s.textContent).join(' ') : null);""", 90)


def reader_checks(drv, manual, work):
    layer = wait_text_layer(drv)
    check(layer is not None, "the first page of the manual gets a text layer")
    if layer is None:
        errors = drv.run("done(window.__zarvoConsole || [])")
        print("page errors:", errors, file=sys.stderr)
        return
    theirs = pdftotext_words(manual, 1)
    ours = set(words(layer))
    found = [w for w in theirs if w in ours]
    check(len(found) >= 0.9 * len(theirs), f"the text layer holds page 1's words ({len(found)} of {len(theirs)})")

    # A drag across the first lines selects their words.
    spans = drv.run("""
      const spans = [...document.querySelectorAll('.quillo-page-sheet[data-page-number="1"] .textLayer span')]
        .filter((s) => s.textContent.trim().length > 3);
      const rect = (s) => { const r = s.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
      done([rect(spans[0]), rect(spans[Math.min(3, spans.length - 1)])]);""")
    (x0, y0, w0, h0), (x1, y1, w1, h1) = spans
    drv.call("POST", f"/session/{drv.session}/actions", {"actions": [{
        "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "x": int(x0 + 1), "y": int(y0 + h0 / 2), "duration": 0},
            {"type": "pointerDown", "button": 0},
            {"type": "pointerMove", "x": int(x1 + w1 - 1), "y": int(y1 + h1 / 2), "duration": 200},
            {"type": "pointerUp", "button": 0}]}]})
    drv.call("DELETE", f"/session/{drv.session}/actions")
    selected = drv.run("done(String(window.getSelection()))")
    chosen = words(selected)
    check(len(chosen) >= 2 and all(w in " ".join(theirs) for w in chosen[:5]),
          f"a drag over the text selects its words ({selected[:80]!r})")
    drv.run("window.getSelection().removeAllRanges(); done(true)")

    # Sharp text: at 100 % and 115 % the screen shows the canvas's own pixels.
    for steps, percent in ((0, "100%"), (1, "115%")):
        drv.run("""
          const key = (k) => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: k, ctrlKey: true, bubbles: true }));
          key('0'); for (let i = 0; i < arguments[0]; i++) key('=');
          done(true);""", steps)
        shown = drv.wait_for("""
          const v = document.querySelector('.quillo-status-zoom-val');
          const c = document.querySelector('.quillo-page-sheet[data-page-number="1"] canvas');
          if (!v || !v.textContent.includes(arguments[0]) || !c || !c.width) { done(null); return; }
          const want = Math.floor(parseFloat(arguments[0]) / 100 * 609.714);
          if (c.width !== want) { done(null); return; }
          c.scrollIntoView({ block: 'start' });
          requestAnimationFrame(() => requestAnimationFrame(() => {
            const r = c.getBoundingClientRect();
            // The reader's floating bar lies over the stage: the page is compared above it.
            const bar = document.querySelector('.quillo-floating-status-bar');
            const visible = bar ? bar.getBoundingClientRect().top - r.top : r.height;
            done({ rect: [r.left, r.top, r.width, r.height], visible, size: [c.width, c.height], png: c.toDataURL('image/png') });
          }));""".replace("arguments[0]", json.dumps(percent)), 60)
        check(shown is not None, f"the page is drawn at {percent}")
        if shown is None:
            continue
        left, top, width, height = shown["rect"]
        check([width, height] == shown["size"], f"at {percent} the canvas is shown at its own size ({shown['rect']}, {shown['size']})")
        shot = os.path.join(work, f"screen-{percent}.png")
        if not screen_pixels(drv, shot):
            check(False, f"the screen at {percent} is captured")
            continue
        own = os.path.join(work, f"canvas-{percent}.png")
        with open(own, "wb") as f:
            f.write(base64.b64decode(shown["png"].split(",", 1)[1]))
        # The inside of the page: the sheet's border and rounded corners cover its edges.
        inset = 8
        inner_w, inner_h = int(width) - 2 * inset, min(int(height), int(shown["visible"]), 700) - 2 * inset
        crop = os.path.join(work, f"crop-{percent}.png")
        tool("convert", shot, "-crop", f"{inner_w}x{inner_h}+{round(left) + inset}+{round(top) + inset}", "+repage", crop)
        own_crop = os.path.join(work, f"own-{percent}.png")
        tool("convert", own, "-crop", f"{inner_w}x{inner_h}+{inset}+{inset}", "+repage", own_crop)
        diff = tool("compare", "-metric", "RMSE", crop, own_crop, "null:")
        m = re.search(r"\(([\d.e-]+)\)", diff.stderr)
        error = float(m.group(1)) if m else 1.0
        check(error < 0.01, f"at {percent} the screen shows the canvas pixel for pixel (RMSE {error:.4f})")

    # Zooming keeps the page the reader stands at in view: the web view does
    # not anchor the scroll position itself when the sheets above grow.
    where = """
      const sheet = document.querySelector('.quillo-page-sheet[data-page-number="3"]');
      const stage = document.querySelector('.quillo-reader-stage');
      const zoom = document.querySelector('.quillo-status-zoom-val').textContent;
      done([Math.round(sheet.getBoundingClientRect().top - stage.getBoundingClientRect().top), zoom]);"""
    drv.run("""
      document.body.dispatchEvent(new KeyboardEvent('keydown', { key: '0', ctrlKey: true, bubbles: true }));
      setTimeout(() => done(true), 800);""")
    drv.run("""
      const stage = document.querySelector('.quillo-reader-stage');
      const sheet = document.querySelector('.quillo-page-sheet[data-page-number="3"]');
      stage.scrollTop += sheet.getBoundingClientRect().top - stage.getBoundingClientRect().top;
      setTimeout(() => done(true), 800);""")
    for keys, percent in (("==", "130%"), ("---", "85%")):
        drv.run("""
          const key = (k) => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: k, ctrlKey: true, bubbles: true }));
          for (const k of arguments[0]) key(k);
          done(true);""", keys)
        top, zoom = wait_until(lambda: drv.answer(where) or (None, None),
                               lambda seen: seen[1] == percent and seen[0] is not None and abs(seen[0]) < 40, 120)
        check(zoom == percent and abs(top) < 40, f"at {zoom} page 3 still begins at the top of the view ({top} px away)")


def window_origin():
    """The program window's top-left corner on the X screen (the page fills it)."""
    tree = tool("xwininfo", "-root", "-tree").stdout
    best = None
    for line in tree.splitlines():
        m = re.search(r'"[^"]*Zarvo PDF[^"]*".*?(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)', line)
        if m:
            w, h, x, y = map(int, m.groups())
            if best is None or w * h > best[0]:
                best = (w * h, x, y)
    return None if best is None else best[1:]


def screen_pixels(drv, path):
    """What the X server shows of the page, as the viewport's picture: read
    from the screen itself, or through the driver when the window is not found."""
    origin = window_origin()
    if origin:
        size = drv.run("done([innerWidth, innerHeight])")
        grabbed = tool("import", "-window", "root", "-crop", f"{size[0]}x{size[1]}+{origin[0]}+{origin[1]}", "+repage", path)
        if grabbed.returncode == 0:
            return True
        print(f"import failed: {grabbed.stderr.strip()[:200]}", file=sys.stderr)
    try:
        screen = drv.call("GET", f"/session/{drv.session}/screenshot", timeout=120)
    except Exception as e:
        print(f"screenshot failed: {e}", file=sys.stderr)
        return False
    with open(path, "wb") as f:
        f.write(base64.b64decode(screen))
    return True


# ---- the run ------------------------------------------------------------------

def run_probe(drv, names, fixtures):
    reports = {}
    for name in names:
        inputs = {}
        for file in drv.run("window.__zarvoProbe.inputs(arguments[0]).then(done)", name):
            with open(os.path.join(fixtures, file), "rb") as f:
                inputs[file] = base64.b64encode(f.read()).decode()
        try:
            reports[name] = drv.run("window.__zarvoProbe.run(arguments[0], arguments[1]).then(done)", name, inputs)
        except RuntimeError as e:
            reports[name] = {"facts": [{"what": "the check answers", "ok": False, "detail": str(e)[:300]}],
                             "outputs": [], "pdftotext": [], "renders": [], "same": {}}
    return reports


def chromium_reports(app, fixtures, names):
    out = tool("node", os.path.join(app, "tests", "program", "chromium.mjs"), fixtures, *names, cwd=app, timeout=600)
    check(out.returncode == 0, f"the checks run in Chromium ({out.stderr.strip()[-300:]})")
    return json.loads(out.stdout) if out.returncode == 0 else {}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True)
    ap.add_argument("--app", required=True, help="the app/ folder (built probe, fixtures, Chromium runner)")
    ap.add_argument("--only", default="", help="comma-separated checks to run")
    ap.add_argument("--keep", action="store_true", help="keep the work folder")
    opts = ap.parse_args()
    app = os.path.abspath(opts.app)
    fixtures = os.path.join(app, "tests", "fixtures", "generated")
    xvfb = start_display()
    work = tempfile.mkdtemp(prefix="zarvo-libraries-")
    manual = next((m for m in MANUALS if os.path.isfile(m)), os.path.join(fixtures, "twenty.pdf"))
    drv = None
    try:
        env = private_env(work)
        drv = Session(opts.driver, opts.program, [manual], env, timeout=300)
        state = drv.wait_loaded(150)
        check(state and state[0] == "complete", f"the page loads ({state})")
        drv.run("""
          window.__zarvoConsole = [];
          const keep = (kind) => { const was = console[kind]; console[kind] = (...a) => { window.__zarvoConsole.push(a.map(String).join(' ')); was.apply(console, a); }; };
          keep('error'); keep('warn'); done(true);""")
        check(manual in MANUALS, f"a manual for the reader's checks is on this machine (one of {MANUALS}; scripts/setup installs it)")
        if manual in MANUALS:
            reader_checks(drv, manual, work)

        drv.run("localStorage.setItem('zarvo-lang', 'en'); import('/__test__/probe/probe.js').then(() => done(true), (e) => done(String(e)))")
        names = drv.run("done(window.__zarvoProbe ? window.__zarvoProbe.names() : [])")
        if opts.only:
            names = [n for n in names if n in opts.only.split(",")]
        check(len(names) > 0, f"the probe lists its checks ({names})")
        reports = run_probe(drv, names, fixtures)
        for name in names:
            judge(name, reports[name], fixtures, work)

        compared = [n for n in names if reports[n]["same"]]
        if compared:
            theirs = chromium_reports(app, fixtures, compared)
            for name in compared:
                for key, value in reports[name]["same"].items():
                    other = theirs.get(name, {}).get("same", {}).get(key)
                    check(value == other, f"{name}: {key} is the same as in Chromium" +
                          ("" if value == other else f" ({json.dumps(value)[:160]} / {json.dumps(other)[:160]})"))
        console = drv.run("done(window.__zarvoConsole)")
        check(not [c for c in console if "Zarvo PDF:" in c], f"the page logged no failure ({console[:3]})")
    finally:
        if drv:
            drv.close()
        xvfb.terminate()
        xvfb.wait(10)
        if opts.keep:
            print(f"work folder: {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
