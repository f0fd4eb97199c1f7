#!/usr/bin/env python3
"""The reader's text layer and search highlights lie on the drawn words, on the real program.

Run under a display (xvfb-run -a -s "-screen 0 1600x1000x24"); the script
starts openbox on it. For each document (a PDF the script writes with the
standard fonts, not embedded: a contents line with leader dots, words spaced
by adjustments, a line of prose; and the manuals given) and each zoom reached
with Ctrl+= and Ctrl+- (55, 115, 205 and 300 %), every word pdftotext -bbox
finds on the page is looked for in the text layer, and the layer's box of it
is compared with pdftotext's; then a word is searched with Ctrl+F, typed at a
person's pace, and the current highlight's box is compared the same way.

  reader_text_layer_e2e.py --program build/x/zarvo-pdf --driver /usr/bin/WebKitWebDriver \
      --document /usr/share/doc/libtasn1-doc/libtasn1.pdf:1:ASN.1 --document manual.pdf.gz:1:library
"""
import argparse
import gzip
import html.parser
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import (  # noqa: E402
    Session, answer, check, exit_code, private_env, stop, wait_until, window_manager_ready, xdo)

GUARD_S = 180
WINDOW = (1280, 900)
# Zooms and the Ctrl key steps that reach each from the one before (steps of 15 %).
ZOOMS = ((55, "minus", 3), (115, "equal", 4), (205, "equal", 6), (300, "equal", 7))
# How far (in points) a box's sides may lie from pdftotext's along the line:
# 2 pt, or 2.5 % of a long word's width (the stand-in font the web view sets
# a word in is stretched to the word's width, not glyph by glyph); its middle
# lies within the drawn word's height.
ALONG_PT = 2.0
ALONG_SHARE = 0.025
# The share of a page's words that must lie on their drawn place.
PLACED_SHARE = 0.98

# The words of the layer: for each word asked for, the boxes (in points from
# the page's top-left corner) of its occurrences as whole words in the layer's text.
LAYER_WORDS = r"""
const [page, words, scale] = args;
const layer = document.querySelector(`#quillo-page-${page} .textLayer`);
if (!layer || !layer.querySelector('span')) { done(null); return; }
const origin = layer.getBoundingClientRect();
// The text of the layer's pieces, a line break after each piece (pieces
// hold whole words or the white space between them).
const nodes = [];
let text = '';
const pieces = layer.querySelectorAll(':scope > span:not(.markedContent), .markedContent > span:not(.markedContent)');
for (const piece of pieces) {
  const walker = document.createTreeWalker(piece, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) { nodes.push([text.length, n]); text += n.data; }
  text += '\n';
}
const at = (offset) => {
  let k = nodes.length - 1;
  while (k > 0 && nodes[k][0] > offset) k--;
  return [nodes[k][1], offset - nodes[k][0]];
};
const boxOf = (from, to) => {
  const range = document.createRange();
  range.setStart(...at(from));
  const [endNode, endOffset] = at(to - 1);
  range.setEnd(endNode, endOffset + 1);
  const rects = [...range.getClientRects()].filter((r) => r.width > 0);
  if (!rects.length) return null;
  const l = Math.min(...rects.map((r) => r.left)), r = Math.max(...rects.map((r) => r.right));
  const t = Math.min(...rects.map((r) => r.top)), b = Math.max(...rects.map((r) => r.bottom));
  return [(l - origin.left) / scale, (t - origin.top) / scale, (r - origin.left) / scale, (b - origin.top) / scale];
};
const isWordChar = (ch) => ch !== undefined && /[\p{L}\p{N}]/u.test(ch);
const found = {};
for (const word of words) {
  const boxes = [];
  for (let p = text.indexOf(word); p >= 0; p = text.indexOf(word, p + 1)) {
    if (isWordChar(text[p - 1]) || isWordChar(text[p + word.length])) continue;
    const box = boxOf(p, p + word.length);
    if (box) boxes.push(box);
  }
  found[word] = boxes;
}
done(found);
"""

HIT = r"""
const [page, scale] = args;
const hit = document.querySelector(`#quillo-page-${page} .quillo-search-hit.is-current`);
const layer = document.querySelector(`#quillo-page-${page} .textLayer`);
if (!hit || !layer) { done(null); return; }
const o = layer.getBoundingClientRect();
const rects = [...hit.getClientRects()].filter((r) => r.width > 0);
const l = Math.min(...rects.map((r) => r.left)), r = Math.max(...rects.map((r) => r.right));
const t = Math.min(...rects.map((r) => r.top)), b = Math.max(...rects.map((r) => r.bottom));
// The highlight's padding (1px each way) is not part of the word.
done([(l + 1 - o.left) / scale, (t + 1 - o.top) / scale, (r - 1 - o.left) / scale, (b - 1 - o.top) / scale]);
"""


class BboxWords(html.parser.HTMLParser):
    """The words of one page of pdftotext -bbox output: (text, xMin, yMin, xMax, yMax)."""

    def __init__(self):
        super().__init__()
        self.words, self._box = [], None

    def handle_starttag(self, tag, attrs):
        if tag == "word":
            a = dict(attrs)
            self._box = [float(a[k]) for k in ("xmin", "ymin", "xmax", "ymax")]

    def handle_data(self, data):
        if self._box is not None:
            self.words.append((data.strip(), *self._box))
            self._box = None


def drawn_words(pdf, page):
    out = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), pdf, "-"],
                         capture_output=True, text=True, check=True).stdout
    parser = BboxWords()
    parser.feed(out)
    return parser.words


def off_by(box, word):
    """How far a layer box lies from a drawn word: the larger side error along
    the line, and whether its middle lies within the word's height."""
    _, x0, y0, x1, y1 = word
    middle = (box[1] + box[3]) / 2
    return max(abs(box[0] - x0), abs(box[2] - x1)), y0 - 1 <= middle <= y1 + 1


def nearest(box, word, boxes_words):
    return min(boxes_words, key=lambda w: abs(w[1] - box[0]) + abs(w[2] - box[1]))


def standard_font_pdf(path):
    """A page of lines in Times-Roman and Helvetica, not embedded, as producers
    of manuals write them."""
    content = "\n".join([
        "BT /F1 10 Tf 72 700 Td (3. Running your program under Memcheck) Tj"
        " ( ......................................................... 1) Tj ET",
        "BT /F1 10 Tf 72 686 Td (4. Memcheck: a memory error detector) Tj"
        " ( ............................................................ 38) Tj ET",
        "BT /F1 12 Tf 72 640 Td [(The)-333(ASN.1)-333(library)-333(parses)-333(structures)-333(of)-333(data.)] TJ ET",
        "BT /F2 12 Tf 72 600 Td (Memcheck detects memory errors in programs written in C.) Tj ET",
    ])
    objects = [
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
        " /Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> >>",
        f"<< /Length {len(content)} >>\nstream\n{content}\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    ]
    pdf, offsets = "%PDF-1.4\n", []
    for i, body in enumerate(objects):
        offsets.append(len(pdf))
        pdf += f"{i + 1} 0 obj\n{body}\nendobj\n"
    xref = len(pdf)
    pdf += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n"
    pdf += "".join(f"{o:010d} 00000 n \n" for o in offsets)
    pdf += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n"
    with open(path, "w", encoding="latin-1") as f:
        f.write(pdf)


def wait_for(read, want, seconds=GUARD_S):
    return wait_until(read, want, max(seconds, GUARD_S), 0.2)


def check_document(opts, env, name, pdf, page, term, figures):
    words = [w for w in drawn_words(pdf, page) if len(w[0]) >= 2]
    # A generous guard: on a busy machine the program can take minutes to start.
    drv = Session(opts.driver, opts.program, [pdf], env, timeout=300)
    try:
        # The page is brought to the top of the stage; the layer is built for the pages in view.
        bring = f"const s = document.getElementById('quillo-page-{page}'); if (s) s.scrollIntoView(); " \
                f"done(!!document.querySelector('#quillo-page-{page} .textLayer span') || null)"
        drawn = wait_for(lambda: answer(drv, bring), True)
        wid = wait_for(lambda: xdo("search", "--onlyvisible", "--name", "Zarvo PDF").split("\n")[0], bool, 20)
        check(drawn is True and bool(wid), f"{name}: the reader shows the document with its text layer")
        if not drawn or not wid:
            return
        xdo("windowsize", wid, *WINDOW)
        xdo("windowmove", wid, 20, 20)
        xdo("windowactivate", "--sync", wid)
        for percent, key, steps in ZOOMS:
            for _ in range(steps):
                xdo("key", "--delay", 120, f"ctrl+{key}")
            shown = wait_for(lambda: answer(drv, "done(document.querySelector('.quillo-status-zoom-val')?.textContent)"),
                             lambda t: t is not None and t.startswith(f"{percent}"))
            check(shown is not None and shown.startswith(f"{percent}"), f"{name}: the zoom reaches {percent} % ({shown})")
            scale = percent / 100
            script = "const args = %s;\n" % json.dumps([page, sorted({w[0] for w in words}), scale]) + LAYER_WORDS
            # The layer is built anew for the zoom: its boxes are read once it holds the page's words at that size.
            boxes = wait_for(lambda: answer(drv, script), lambda b: isinstance(b, dict) and any(b.values()))
            if not isinstance(boxes, dict):
                check(False, f"{name} at {percent} %: the text layer holds the page's words")
                continue
            placed, total, worst, astray = 0, 0, 0.0, []
            for word in words:
                found = boxes.get(word[0]) or []
                if not found:
                    continue
                total += 1
                best = min(found, key=lambda b: abs((b[1] + b[3]) / 2 - (word[2] + word[4]) / 2) * 4 + abs(b[0] - word[1]))
                along, across = off_by(best, word)
                if along <= max(ALONG_PT, ALONG_SHARE * (word[3] - word[1])) and across:
                    placed += 1
                else:
                    worst = max(worst, along)
                    astray.append(f"{word[0]} {[round(v, 1) for v in best]} drawn {[round(v, 1) for v in word[1:]]}")
            share = placed / total if total else 0.0
            figures.append((name, percent, placed, total))
            check(total > 0 and share >= PLACED_SHARE,
                  f"{name} at {percent} %: the layer's words lie on the drawn ones ({placed}/{total}, worst off by {worst:.1f} pt"
                  f"{'; ' + ', '.join(astray[:3]) if astray else ''})")

            # The search: Ctrl+F, the word typed, Enter; the current hit covers the drawn word.
            # The field emptied first, so that the word starts a new search whose first hit is current.
            xdo("key", "--delay", 120, "ctrl+f")
            xdo("key", "--delay", 120, "ctrl+a", "BackSpace")
            xdo("type", "--delay", 90, term)
            xdo("key", "--delay", 120, "Return")
            hit = wait_for(lambda: answer(drv, "const args = %s;\n" % json.dumps([page, scale]) + HIT), lambda b: isinstance(b, list))
            if not isinstance(hit, list):
                check(False, f"{name} at {percent} %: a search for {term!r} marks a hit on page {page}")
            else:
                candidates = [w for w in words if w[0].startswith(term) or term in w[0]]
                drawn_word = min(candidates, key=lambda w: abs(w[1] - hit[0]) + abs(w[2] - hit[1]))
                start = drawn_word[1] + (drawn_word[3] - drawn_word[1]) * drawn_word[0].index(term) / len(drawn_word[0])
                whole = drawn_word[0] == term
                along = max(abs(hit[0] - drawn_word[1]), abs(hit[2] - drawn_word[3])) if whole else abs(hit[0] - start)
                middle = (hit[1] + hit[3]) / 2
                check(along <= (ALONG_PT if whole else 4 * ALONG_PT) and drawn_word[2] - 1 <= middle <= drawn_word[4] + 1,
                      f"{name} at {percent} %: the highlight of {term!r} covers the drawn word {drawn_word[0]!r} "
                      f"(off by {along:.1f} pt along the line)")
            xdo("key", "--delay", 120, "Escape")
    finally:
        drv.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True)
    ap.add_argument("--document", action="append", default=[],
                    help="file:page:word, a PDF (or .pdf.gz) whose page is checked and the word searched (its first hit on that page)")
    opts = ap.parse_args()

    home = tempfile.mkdtemp(prefix="zarvo-reader-text-layer-")
    env = private_env(home)
    documents = []
    made = os.path.join(home, "standard-fonts.pdf")
    standard_font_pdf(made)
    documents.append(("standard fonts", made, 1, "Memcheck"))
    for spec in opts.document:
        path, page, term = spec.rsplit(":", 2)
        name = os.path.basename(path)
        local = os.path.join(home, name.removesuffix(".gz"))
        if path.endswith(".gz"):
            with gzip.open(path, "rb") as src, open(local, "wb") as dst:
                shutil.copyfileobj(src, dst)
        else:
            shutil.copyfile(path, local)
        documents.append((name, local, int(page), term))

    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for(window_manager_ready, True)
    figures = []
    try:
        for name, pdf, page, term in documents:
            check_document(opts, env, name, pdf, page, term, figures)
    finally:
        stop(wm)
        shutil.rmtree(home, ignore_errors=True)
    for name, percent, placed, total in figures:
        print(f"words on their place: {name} at {percent} %: {placed}/{total}")
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
