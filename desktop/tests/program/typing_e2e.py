#!/usr/bin/env python3
"""Typing into every text field of the real program (a test build) with real
X key events, at a person's pace.

The program runs under WebKitWebDriver on the suite's own Xvfb with a window
manager. The driver only brings each screen up (a route, a chosen file); the
typing itself is what a person does: the window takes the focus, the pointer
clicks the field, the old text is selected with Ctrl+A and removed, and
`xdotool type --delay 120` types the words. Each field must then hold exactly
what was typed (result names without the characters names may not hold).

The editor's row goes on as a person would: the typed words are placed on the
page with a click, the edited PDF is saved, and pdftotext must read them.

Run: xvfb-run -a -s "-screen 0 1600x1000x24" python3 typing_e2e.py \
       --program build/desktop/zarvo-pdf --driver WebKitWebDriver \
       --fixtures app/tests/fixtures/generated
"""
import base64
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import (EDITOR_SAVE, OPEN_FILE, RESULT_DOWNLOAD, ProgramRun, check, exit_code,  # noqa: E402
                               key_repeat_off, program_options, stop, wait_file, wait_until, with_args, xdo)

SENTENCE = "The quick brown fox jumps over the lazy dog"
# A hang guard for each wait for a state: a wait ends when its state holds,
# so only a hang pays for it, and a machine loaded to four times its cores
# passes.
GUARD_S = 120
WINDOW = (1400, 900)

GO = """
const [path] = args;
history.pushState(null, '', path);
dispatchEvent(new PopStateEvent('popstate'));
done(true);
"""

# Goes to `path` and answers true once its drop zone shows; while it does not,
# the address is set again and the router told, as a page still starting may
# not have heard the first time.
GO_TO_DROP_ZONE = """
const [path] = args;
if (location.pathname !== path) history.pushState(null, '', path);
const input = document.querySelector('.dropzone-container input[type=file]');
if (!input) dispatchEvent(new PopStateEvent('popstate'));
done(input ? true : null);
"""

CLICK = """
const [selector, words] = args;
const target = [...document.querySelectorAll(selector)].find((e) => !words || (e.title || e.textContent).includes(words));
if (target) target.click();
done(target ? true : null);
"""

SHOWN = """
const [selector] = args;
const e = document.querySelector(selector);
done(e && e.getBoundingClientRect().width > 0 ? true : null);
"""

# The field's place in the window, once it is shown and enabled.
RECT = """
const [selector] = args;
const e = document.querySelector(selector);
if (!e || e.disabled) { done(null); } else {
  e.scrollIntoView({ block: 'center', inline: 'nearest' });
  const r = e.getBoundingClientRect();
  done(r.width > 0 && r.height > 0 ? [r.left, r.top, r.width, r.height] : null);
}
"""

# From now on, notes what the page sees of the pointer and the keys: whether
# the pointer moved over the element and a click was taken by it (or by
# anything inside it), what took each click, and each key press with what
# took it and whether its default was prevented.
WATCH_INPUT = """
const [selector] = args;
const e = selector ? document.querySelector(selector) : null;
const seen = { over: false, clicked: false, clicks: [], keys: [] };
window.__input?.abort();
const watch = new AbortController();
window.__input = watch;
window.__seen = seen;
const inside = (event) => !!e && e.contains(event.target);
const name = (t) => t && t.nodeType === 1 ? t.tagName.toLowerCase() + (t.id ? '#' + t.id : '') +
  [...t.classList].map((c) => '.' + c).join('') : String(t);
const opts = { capture: true, signal: watch.signal };
document.addEventListener('mousemove', (event) => { if (inside(event)) seen.over = true; }, opts);
document.addEventListener('click', (event) => { seen.clicks.push(name(event.target)); if (inside(event)) seen.clicked = true; }, opts);
// Heard after the page's own handlers, so a prevented default shows.
window.addEventListener('keydown', (event) => { seen.keys.push([event.ctrlKey ? 'ctrl+' + event.key : event.key,
  name(event.target), event.defaultPrevented]); }, { signal: watch.signal });
done(true);
"""
SEEN = "done(window.__seen || null)"

VALUE = """
const [selector] = args;
const e = document.querySelector(selector);
done(e ? { value: e.value, focused: document.activeElement === e } : null);
"""



# An ordinary 2 MB text: numbered lines of prose.
LONG_PASTE = "".join(f"\n{i}. Dòng văn bản thường ngày: the quick brown fox jumps over the lazy dog." for i in range(1, 28_000))

LONG_TEXT = """
const note = document.querySelector('.long-text-note');
done(note && document.querySelector('.long-text-row') ? { note: note.textContent, boxes: document.querySelectorAll('textarea').length,
              focused: document.activeElement === document.querySelector('.long-text-view'),
              rows: [...document.querySelectorAll('.long-text-row')].map((row) => row.textContent) } : null);
"""


def clipboard(env, text):
    """Puts `text` on the display's clipboard (xclip stays to serve it)."""
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode("utf-8"), env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60, check=True)


class Typist:
    """Real pointer and keyboard input into the program's window."""

    def __init__(self, driver):
        self.driver = driver
        key_repeat_off()
        self.wid = wait_until(lambda: xdo("search", "--onlyvisible", "--name", "Zarvo PDF").split("\n")[0], bool, 60, 0.2)
        if self.wid:
            xdo("windowmove", self.wid, 0, 0)
            xdo("windowsize", self.wid, *WINDOW)
            wait_until(lambda: xdo("getwindowgeometry", "--shell", self.wid), lambda out: f"WIDTH={WINDOW[0]}\n" in out
                       and f"HEIGHT={WINDOW[1]}\n" in out, GUARD_S, 0.2)

    def origin(self):
        out = xdo("getwindowgeometry", "--shell", self.wid)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values.get("X", 0)), int(values.get("Y", 0))

    def seen(self, test, seconds=GUARD_S):
        """What the page has seen of the input since the last watch, once `test`
        holds for it; None when it did not within the hang guard."""
        seen = wait_until(lambda: self.driver.answer(SEEN), lambda v: bool(v) and test(v), seconds, 0.2)
        return seen if seen and test(seen) else None

    def click(self, selector, fx=0.5, fy=0.5):
        """Clicks the element with the pointer where the page shows it, once the
        page has seen the pointer over it; answers whether the page took the
        click (a failed check says what happened instead)."""
        rect = self.driver.wait_for(with_args(RECT, selector), timeout=30)
        if not rect:
            return False
        # Scrolled into view once two looks find it at the same place.
        looks = [rect]

        def settled(seen):
            same = bool(seen) and seen == looks[-1]
            looks.append(seen)
            return same

        rect = wait_until(lambda: self.driver.answer(with_args(RECT, selector)), settled, GUARD_S, 0.1) or rect
        self.driver.run(with_args(WATCH_INPUT, selector))
        x, y = self.origin()
        px, py = int(x + rect[0] + rect[2] * fx), int(y + rect[1] + rect[3] * fy)
        xdo("windowactivate", "--sync", self.wid)
        # Two steps inside the element: the pointer may already be at one of
        # them, and a move to where it is makes no event.
        xdo("mousemove", px, py - 1)
        xdo("mousemove", px, py)
        over = self.seen(lambda v: v["over"])
        check(bool(over), f"the page sees the pointer over {selector} ({self.driver.answer(SEEN)})")
        xdo("click", 1)
        taken = self.seen(lambda v: v["clicked"])
        check(bool(taken), f"{selector} takes the click ({self.driver.answer(SEEN)})")
        return bool(taken)

    def type_into(self, selector, text, want=None):
        """Clicks the field, replaces what it holds with `text` typed key by
        key; answers the field's value and whether it kept the focus, once
        the value is `want` (by default `text`) or the guard has passed: the
        page may take the keys late on a busy machine."""
        if not self.click(selector, fx=0.9):
            return None
        xdo("key", "--delay", 120, "ctrl+a", "BackSpace")
        xdo("type", "--delay", 120, text)
        target = text if want is None else want
        return wait_until(lambda: self.driver.answer(with_args(VALUE, selector)),
                          lambda seen: bool(seen) and seen.get("value") == target, GUARD_S, 0.2)


def field_check(name, seen, want):
    value = seen and seen.get("value")
    check(value == want, f"{name}: holds what was typed ({value!r}, want {want!r})")
    check(bool(seen and seen.get("focused")), f"{name}: keeps the focus while typed into")


def open_screen(driver, path, fixture=None):
    if fixture:
        name, data = fixture
        return (driver.wait_for(with_args(GO_TO_DROP_ZONE, path)) is True
                and driver.wait_for(with_args(OPEN_FILE, name, data)) is True)
    driver.run(with_args(GO, path))
    return True


def main():
    opts = program_options("--fixtures")
    fixtures = os.path.abspath(opts.fixtures)

    def fixture(name):
        with open(os.path.join(fixtures, name), "rb") as f:
            return name, base64.b64encode(f.read()).decode("ascii")

    letter = fixture("letter.pdf")

    with ProgramRun("zarvo-typing-") as program:
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=program.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_until(lambda: "window id" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                             capture_output=True, text=True).stdout, True, GUARD_S)
            saved = program.save_to("edited.pdf")
            driver = program.start(opts)
            driver.wait_loaded()
            typist = Typist(driver)
            check(bool(typist.wid), "the program's window is found")

            # The editor: Add text, then a person places the words and saves.
            check(open_screen(driver, "/edit-pdf", letter), "the editor's drop zone shows")
            check(driver.wait_for("const c = document.querySelector('.editor-page .pdf-background-canvas');"
                                  "done(c && c.width > 0 ? true : null)", timeout=60) is True, "the editor shows the page")
            check(driver.wait_for(with_args(CLICK, ".editor-mode-buttons button", "")) is True, "the editor's tools show")
            driver.run(with_args(CLICK, ".editor-mode-buttons button:nth-child(3)"))
            field_check("editor, Add text", typist.type_into(".text-compact", SENTENCE), SENTENCE)
            typist.click('.editor-page[data-page-index="0"] .pdf-drawing-overlay', fx=0.1, fy=0.4)

            # The editor's text frames: a run of the page retyped in place.
            driver.run(with_args(CLICK, ".editor-mode-buttons button:nth-child(1)"))
            check(driver.wait_for(with_args(CLICK, ".interactive-text-box", "Letter size"), timeout=40) is True,
                  "the page's text is framed")
            field_check("editor, text frame", typist.type_into("input.interactive-text-input", "Better size"),
                        "Better size")
            xdo("key", "Return")
            # Return ends the frame's input; the save comes after it.
            wait_until(lambda: driver.answer("done(!document.querySelector('input.interactive-text-input'))"), True, GUARD_S)

            driver.run(EDITOR_SAVE)
            check(driver.wait_for(RESULT_DOWNLOAD, timeout=60) is True, "the edited PDF is written and downloaded")
            if wait_file(saved):
                text = subprocess.run(["pdftotext", saved, "-"], capture_output=True, text=True).stdout
                flat = " ".join(text.split())
                check(SENTENCE in flat, f"the page holds the typed sentence ({flat!r})")
                check("Better size" in flat, f"the page holds the retyped run ({flat!r})")
            else:
                check(False, "the save dialog hook wrote the edited PDF")

            # Result names drop the characters a name may not hold.
            field_check("result name", typist.type_into(".result-name-input", 'Quick/brown:fox*"jumps"', "Quickbrownfoxjumps"),
                        "Quickbrownfoxjumps")

            # The reader's search box.
            check(open_screen(driver, "/view-pdf", letter), "the reader's drop zone shows")
            check(driver.wait_for(with_args(SHOWN, ".quillo-page-sheet"), timeout=60) is True, "the reader shows the page")
            xdo("windowactivate", "--sync", typist.wid)
            xdo("key", "ctrl+f")
            field_check("reader, search", typist.type_into(".quillo-search-input", "quick brown fox"), "quick brown fox")

            # Protect: the password and its confirmation; unlock: the password.
            check(open_screen(driver, "/protect-pdf", letter), "the protect screen's drop zone shows")
            for place, words in (("1", "correct horse battery"), ("2", "correct horse battery")):
                field_check(f"protect, password {place}",
                            typist.type_into(f".security-options label:nth-child({place}) input", words), words)
            check(open_screen(driver, "/unlock-pdf", letter), "the unlock screen's drop zone shows")
            field_check("unlock, password", typist.type_into(".security-options input[type=password]", "open sesame now"),
                        "open sesame now")

            # The watermark's text.
            check(open_screen(driver, "/watermark", letter), "the watermark screen's drop zone shows")
            field_check("watermark, text", typist.type_into("#watermark-text", "Draft copy only"), "Draft copy only")

            # Text to PDF: the title and the text area.
            open_screen(driver, "/text-to-pdf")
            field_check("text to PDF, title", typist.type_into("#convert-text-title", "Notes of the day"), "Notes of the day")
            field_check("text to PDF, text", typist.type_into("#convert-text-content", SENTENCE), SENTENCE)

            # Pasted with Ctrl+V from the X clipboard: a few words go into the
            # box; a 2 MB text, too long to edit there, is shown read-only
            # whole with what was typed before it, Ctrl+End and Ctrl+Home reach its end
            # and its start, and Clear gives the box back.
            def paste(text):
                clipboard(program.env, text)
                typist.click("#convert-text-content", fx=0.9)
                xdo("key", "ctrl+End", "ctrl+v")

            typed = SENTENCE + " and more"
            paste(" and more")
            seen = wait_until(lambda: driver.answer(with_args(VALUE, "#convert-text-content")),
                              lambda v: bool(v) and v.get("value") == typed, GUARD_S, 0.2)
            check(bool(seen) and seen["value"] == typed, f"a short paste goes into the box ({seen!r})")
            paste(LONG_PASTE)
            note = driver.wait_for(LONG_TEXT, timeout=GUARD_S)
            check(bool(note) and note["rows"][0].startswith(typed),
                  f"a 2 MB paste is shown whole, read-only, after the typed words ({note and note['rows'][:2]!r})")
            check(bool(note) and f"({len(typed + LONG_PASTE):,} characters)" in note["note"],
                  f"the long text's note counts every character ({note and note['note']!r})")
            check(bool(note) and note["boxes"] == 0 and 0 < len(note["rows"]) < 40,
                  "only the rows in view are in the page, no text box holds the text")
            check(bool(note) and note["focused"], "the long text's view keeps the focus the box had")
            # Ctrl+End and Ctrl+Home in the read-only view reach the text's end and start.
            last = f"{LONG_PASTE.count(chr(10))}. "
            for keys, start, where in (("ctrl+End", last, "end"), ("ctrl+Home", typed, "start")):
                driver.run(with_args(WATCH_INPUT, None))
                xdo("key", keys)
                taken = typist.seen(lambda v, keys=keys: any(k[0] == keys for k in v["keys"]))
                check(bool(taken) and any(k[0] == keys and "long-text-view" in k[1] and k[2] for k in taken["keys"]),
                      f"the long text's view takes {keys} ({taken and taken['keys']})")
                seen = wait_until(lambda: driver.answer(LONG_TEXT),
                                  lambda v: bool(v) and any(row.startswith(start) for row in v["rows"]), GUARD_S, 0.2)
                check(bool(seen) and any(row.startswith(start) for row in seen["rows"]),
                      f"{keys} shows the long text's {where} ({seen and seen['rows'][:1]!r})")
            check(typist.click(".long-text-footer button"), "the long text's Clear is shown")
            field_check("text to PDF, text after Clear", typist.type_into("#convert-text-content", "Again"), "Again")
        finally:
            stop(wm)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
