#!/usr/bin/env python3
"""Starts the real program (a test build) through WebKitWebDriver under a
display and checks the compress and crop screens in its web view: a
five-page PDF compressed at the medium level is saved with one picture a
page; on a Letter page turned by 90 degrees, a box drawn over the top-left
third of the page as shown keeps only the word shown there; on pages turned
every way, a box drawn on a turned page and applied to all cuts the top each
page shows; on pages of other shapes and turns, a box drawn on an upright
page and one drawn on a turned page, applied to all, cut from every page the
margins they leave on the page they were drawn on, as shown.

Run: xvfb-run -a python3 compress_and_crop_in_program.py --program zarvo-pdf \
       --driver WebKitWebDriver --fixtures app/tests/fixtures/generated
"""
import base64
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import ProgramRun, check, exit_code, program_options, wait_file  # noqa: E402


def give(driver, folder, name):
    b64 = base64.b64encode(open(os.path.join(folder, name), "rb").read()).decode()
    return driver.wait_for("""
const input = document.querySelector('.dropzone-container input[type=file]');
if (!input) { done(null); } else {
  const bytes = Uint8Array.from(atob(%r), (c) => c.charCodeAt(0));
  const t = new DataTransfer(); t.items.add(new File([bytes], %r, { type: 'application/pdf' }));
  input.files = t.files; input.dispatchEvent(new Event('change', { bubbles: true })); done(true);
}""" % (b64, name), timeout=60)


def main():
    opts = program_options("--fixtures")
    with ProgramRun("zarvo-compress-crop-native-") as program:
        saved = program.save_to("out.pdf")
        d = program.start(opts, [], program.folder)
        d.wait_loaded()
        check(d.wait_for("const a=document.querySelector('a[href=\\'/compress\\']'); if(!a){done(null)}else{a.click();done(true)}", 60) is True, "compress is reached by its link")
        check(give(d, opts.fixtures, "five-pages.pdf") is True, "compress takes a file")
        check(d.wait_for("const b=document.querySelector('.compress-start-btn'); if(!b||!(document.querySelector('.ready-file-badge .pill-count')?.textContent ?? '').startsWith('5')){done(null)}else{b.click();done(true)}", 30) is True, "compress starts")
        check(d.wait_for("done(document.querySelector('.conversion-success-card h2') ? true : null)", 180) is True, "compress finishes")
        d.run("document.querySelector('.success-action-buttons .btn-primary').click(); done(true)")
        check(wait_file(saved, 30), "compressed PDF saved")
        out = subprocess.run(["pdfimages", "-list", saved], capture_output=True, text=True).stdout
        check(len(out.strip().split("\n")) - 2 == 5, "five page pictures")
        os.remove(saved)
        d.run("history.pushState(null,'','/all-tools'); dispatchEvent(new PopStateEvent('popstate')); done(true)")
        check(d.wait_for("const a=document.querySelector('a[href=\\'/crop-pdf\\']'); if(!a){done(null)}else{a.click();done(true)}", 60) is True, "crop is reached by its link")
        check(give(d, opts.fixtures, "letter-rotate-90-words.pdf") is True, "crop takes a file")
        size = d.wait_for("const c=document.querySelector('.crop-canvas-wrapper canvas'); done(c && !document.querySelector('.crop-loading-layer') ? [c.width,c.height] : null)", 30)
        check(size is not None, "the page is drawn")
        if size is None:
            return exit_code()
        drag_box(d, size, (2 / size[0], 2 / size[1]), (1 / 3, 1 / 3))
        check(d.wait_for("const b=document.querySelector('.crop-cta-btn'); if(!b||b.disabled){done(null)}else{b.click();done(true)}", 10) is True, "crop starts")
        check(d.wait_for("const b=document.querySelector('.result-primary-actions .btn-primary'); if(!b){done(null)}else{b.click();done(true)}", 30) is True, "crop result downloaded")
        check(wait_file(saved, 30), "cropped PDF saved")
        check(kept_words(saved) == ["LowerLeft"], "the turned page keeps the word inside the drawn box")
        os.remove(saved)
        crop_mixed_turns(d, opts, saved)
        for drawn in (1, 2):
            crop_carried_margins(d, opts, saved, drawn)
    return exit_code()


def shown_cuts(pdf):
    """What each page's crop box cuts off its sides as shown, by pdfinfo -box."""
    pages = {}
    out = subprocess.run(["pdfinfo", "-f", "1", "-l", "9999", "-box", pdf], capture_output=True, text=True).stdout
    for m in re.finditer(r"^Page\s+(\d+)\s+(MediaBox|CropBox|rot):\s+(.*)$", out, re.M):
        page = pages.setdefault(int(m.group(1)), {})
        page[m.group(2)] = [float(v) for v in m.group(3).split()]
    cuts = []
    for n in sorted(pages):
        media, crop, rot = pages[n]["MediaBox"], pages[n]["CropBox"], int(pages[n]["rot"][0])
        own = [media[3] - crop[3], media[2] - crop[2], crop[1] - media[1], crop[0] - media[0]]
        shown = [0] * 4
        for i, cut in enumerate(own):
            shown[(i + rot // 90) % 4] = round(cut)
        cuts.append(dict(zip(["top", "right", "bottom", "left"], shown)))
    return cuts


def open_crop_page(d, opts, name, page, pages):
    """Opens crop on the fixture `name` and shows its page `page` of `pages`;
    answers the drawn page's size in canvas pixels, or None."""
    d.run("history.pushState(null,'','/all-tools'); dispatchEvent(new PopStateEvent('popstate')); done(true)")
    check(d.wait_for("const a=document.querySelector('a[href=\\'/crop-pdf\\']'); if(!a){done(null)}else{a.click();done(true)}", 60) is True, f"crop is reached for {name}")
    check(give(d, opts.fixtures, name) is True, f"crop takes {name}")
    check(d.wait_for("const t=document.querySelector('.crop-thumb-item[data-page=\"%d\"]'); if(!t||document.querySelector('.crop-loading-layer')){done(null)}else{t.click();done(true)}" % page, 30) is True, f"page {page} is chosen")
    size = d.wait_for("const c=document.querySelector('.crop-canvas-wrapper canvas'); const l=document.querySelector('.crop-page-label'); done(c && l && /%d\\/%d/.test(l.textContent) && !document.querySelector('.crop-loading-layer') ? [c.width,c.height] : null)" % (page, pages), 30)
    check(size is not None, f"page {page} is drawn ({size})")
    return size


def drag_box(d, size, start, end):
    """A press at `start`, moves to the middle and to `end`, and a release
    there, in fractions of the drawn page."""
    (x0, y0), (x1, y1) = start, end
    d.run("""
    const w = document.querySelector('.crop-canvas-wrapper'); const r = w.getBoundingClientRect();
    const W = %d, H = %d;
    const ev = (type, x, y) => w.dispatchEvent(new PointerEvent(type, { bubbles: true, clientX: r.left + x, clientY: r.top + y, pointerId: 1, isPrimary: true }));
    ev('pointerdown', W * %f, H * %f); ev('pointermove', W / 2, H / 2); ev('pointermove', W * %f, H * %f); ev('pointerup', W * %f, H * %f);
    done(true)""" % (size[0], size[1], x0, y0, x1, y1, x1, y1))


def crop_every_page(d, saved):
    """Applies the box to every page, saves the result and checks it with
    qpdf; answers whether a result was saved."""
    check(d.wait_for("const r=document.querySelectorAll('input[name=crop-scope]'); if(r.length<2){done(null)}else{r[1].click();done(r[1].checked)}", 10) is True, "every page is in scope")
    check(d.wait_for("const b=document.querySelector('.crop-cta-btn'); if(!b||b.disabled){done(null)}else{b.click();done(true)}", 10) is True, "crop of every page starts")
    check(d.wait_for("const b=document.querySelector('.result-primary-actions .btn-primary'); if(!b){done(null)}else{b.click();done(true)}", 30) is True, "crop of every page downloaded")
    check(wait_file(saved, 30), "cropped pages saved")
    if not os.path.exists(saved):
        return False
    check(subprocess.run(["qpdf", "--check", saved], capture_output=True).returncode == 0, "the cropped PDF passes qpdf --check")
    return True


def kept_words(pdf):
    """The words pdftotext finds inside the crop boxes, in page order."""
    bbox = subprocess.run(["pdftotext", "-cropbox", "-bbox", pdf, "-"], capture_output=True, text=True).stdout
    return re.findall(r"<word [^>]*>([^<]*)</word>", bbox)


def crop_mixed_turns(d, opts, saved):
    """Pages turned by 0, 90, 180 and 270 degrees, all shown upright: a box
    drawn on the turned page 2 over all but its top third, applied to every
    page, cuts the top third of each page as shown."""
    size = open_crop_page(d, opts, "mixed-turns.pdf", 2, 4)
    check(size is not None and size[1] > size[0], f"the turned page 2 is drawn upright ({size})")
    if size is None:
        return
    drag_box(d, size, (0, 1 / 3), (1 + 10 / size[0], 1 + 10 / size[1]))
    if not crop_every_page(d, saved):
        return
    cuts = shown_cuts(saved)
    good = len(cuts) == 4 and all(abs(c["top"] - 264) <= 2 and c["right"] == c["bottom"] == c["left"] == 0 for c in cuts)
    check(good, f"every page lost its shown top third and nothing else ({cuts})")
    words = kept_words(saved)
    check(words == ["Bottom1", "Bottom2", "Bottom3", "Bottom4"], f"each page keeps only its lower word ({words})")
    os.remove(saved)


# Where the box is drawn, as fractions of the drawn page: left, top, right, bottom.
CARRIED = (0.15, 0.10, 0.10, 0.15)


def crop_carried_margins(d, opts, saved, drawn):
    """An upright Letter page, a Letter page turned by 90 degrees (landscape
    as shown) and an upright A4 page: a box drawn on page `drawn`, applied to
    every page, cuts from each page the margins it leaves on page `drawn` (in
    points, as shown), and each page keeps only its middle word."""
    size = open_crop_page(d, opts, "carried-margins.pdf", drawn, 3)
    if size is None:
        return
    left, top, right, bottom = CARRIED
    drag_box(d, size, (left, top), (1 - right, 1 - bottom))
    if not crop_every_page(d, saved):
        return
    # The drawn page's shape as shown, in points: Letter, Letter turned, A4.
    shown_w, shown_h = [(612, 792), (792, 612), (595, 842)][drawn - 1]
    want = {"left": left * shown_w, "top": top * shown_h, "right": right * shown_w, "bottom": bottom * shown_h}
    cuts = shown_cuts(saved)
    # The box's edges lie on the shown page's pixels (about 1.5 pt each at
    # this size) and the crop box is read in whole points.
    good = len(cuts) == 3 and all(abs(c[side] - want[side]) <= 3 for c in cuts for side in want)
    check(good, f"every page lost the margins drawn on page {drawn} ({want}) and no more ({cuts})")
    words = kept_words(saved)
    check(words == ["Middle1", "Middle2", "Middle3"], f"each page keeps only its middle word ({words})")
    os.remove(saved)


if __name__ == "__main__":
    sys.exit(main())
