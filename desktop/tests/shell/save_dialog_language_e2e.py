#!/usr/bin/env python3
"""The real save dialog of the program (a test build) speaks the system's
language, with GTK's own words: its title, its buttons and the question it
asks before a file is replaced.

For each language of the table the program starts under WebKitWebDriver on a
private Xvfb with a window manager, with the system's language set in its
environment (Vietnamese through LANGUAGE on the C.UTF-8 locale, which is what
every Debian system has; English without it). No save answer is set, so the
page's `save_file` puts the real GTK dialog up; the dialog log tells what it
shows, and the test answers it with real X keys (xdotool), as a person does:
each key waits for the state it acts on, as the dialog logs it (the dialog
active, its name field focused and holding what was typed before Return; the
question having the focus before its answer).

  1. A save of a.pdf: the dialog's title, buttons and file type. The name
     typed is "a", without the extension, in the folder where a.pdf exists
     (the program's working folder, where the dialog opens): the dialog appends the extension and asks whether to replace
     a.pdf, in the same language; Enter replaces it, and a.pdf holds the new
     bytes.
  2. A save of a name without an extension: the dialog offers "All Files";
     Escape cancels, and the page is told "cancelled".

In English both files are past 8 MiB and go through the page's own save (as
a tool's result does), in parts: the page sends none while the dialog and
its question are up, and sends them once the file is chosen, or never when
the dialog is cancelled. The first dialog is left alone longer than the
shell waits for a save's next part, as a person who takes their time does:
the save still goes through.

Run: xvfb-run -a -s "-screen 0 1600x1000x24" python3 save_dialog_language_e2e.py \\
       --program build/desktop/zarvo-pdf --driver WebKitWebDriver
"""
import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import (PRELUDE, ProgramRun, check, exit_code, key_repeat_off, program_options,  # noqa: E402
                               stop, wait_until, with_args, xdo)

MIB = 1 << 20

# A hang guard for each wait for a state: it ends as soon as the state holds.
GUARD_S = 120

# How long the person leaves the first dialog of a large save alone: longer
# than the shell waits for a save's next part (120 s).
THINKING_S = 130

# The system's language as the environment gives it, what GTK's own
# catalogue says in it (Debian 12's gtk30 translations), and the size of the
# files saved.
LANGUAGES = [
    ("Vietnamese", {"LANG": "C.UTF-8", "LANGUAGE": "vi"}, {
        "title": "Lưu dạng",
        "buttons": ["_Thôi", "_Lưu"],
        "question": 'Tập tin "a.pdf" đã có. Bạn có muốn thay thế nó không?',
        "question_buttons": ["_Thôi", "Tha_y thế"],
    }, 1000),
    ("English", {"LANG": "C.UTF-8"}, {
        "title": "Save As",
        "buttons": ["_Cancel", "_Save"],
        "question": "A file named “a.pdf” already exists.  Do you want to replace it?",
        "question_buttons": ["_Cancel", "_Replace"],
    }, 24 * MIB + 5),
]

# Starts a save of `size` bytes named `name`; its answer is kept in the page.
# A file past 8 MiB goes through the page's own save (the probe's), as a
# tool's result does; a smaller one as one body.
SAVE = """
const [name, size] = args;
window.__saved = null;
const bytes = new Uint8Array(size).fill(120);
const save = size > 8 * 1048576
  ? import('/__test__/probe/probe.js')
      .then(() => window.__zarvoProbe.savePhases(new Blob([bytes]), name))
      .then((phases) => ({ status: 200, value: phases.outcome }))
  : window.__t.call('save_file', null, { raw: bytes, headers: { 'x-file-name': encodeURIComponent(name) } });
save.then((answer) => { window.__saved = answer; }, (error) => { window.__saved = { error: String(error) }; });
done(true);
"""
SAVED = "done(window.__saved);"



def window_named(title):
    """The visible window whose title is exactly `title`, once it shows."""
    pattern = "^" + "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in title) + "$"
    return wait_until(lambda: xdo("search", "--onlyvisible", "--name", pattern).split("\n")[0], bool, GUARD_S, 0.2)


def shown(log, kind, count, seconds=GUARD_S):
    """The `count`th dialog of `kind` put up, from the dialog log, once it
    shows within `seconds`."""
    def read():
        try:
            with open(log, encoding="utf-8") as f:
                lines = [json.loads(line) for line in f if line.strip()]
        except OSError:
            return []
        return [line for line in lines if line.get("dialog") == f"{kind}-shown"]
    seen = wait_until(read, lambda lines: len(lines) >= count, seconds, 0.2)
    return seen[count - 1] if len(seen) >= count else None


def dialog_lines(log):
    try:
        with open(log, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]
    except OSError:
        return []


def latest_state(log, count):
    """The state the `count`th save dialog logged last: its name field's text
    and selection, the focused widget and whether it is the active window."""
    seen, state = 0, None
    for line in dialog_lines(log):
        if line.get("dialog") == "save-shown":
            seen += 1
        elif line.get("dialog") == "save-state" and seen == count:
            state = line
    return state


def ready(state):
    """The save dialog is the active window and its name field has the focus."""
    return bool(state) and state["active"] and state["focus"] == "GtkFileChooserEntry"


def key_at(log, count, what, want, key=None):
    """Presses `key` (if any), then waits for the dialog's state `want`; checks
    that it came, and answers it (None when it did not)."""
    if key:
        xdo("key", key)
    state = wait_until(lambda: latest_state(log, count), lambda s: s is not None and want(s), GUARD_S, 0.05)
    ok = state is not None and want(state)
    check(ok, f"the save dialog shows {what} ({state})")
    return state if ok else None


def one_language(opts, language, env, want, size):
    with ProgramRun("zarvo-save-dialog-") as program:
        program.env.pop("LANGUAGE", None)
        program.env.pop("LC_ALL", None)
        program.env.pop("LC_MESSAGES", None)
        program.env.update(env)
        log = program.path("dialogs.log")
        program.env["ZARVO_TEST_DIALOG_LOG"] = log
        folder = program.path("documents")
        os.makedirs(folder)
        old = os.path.join(folder, "a.pdf")
        with open(old, "wb") as f:
            f.write(b"the old file")

        wm = subprocess.Popen(["openbox", "--sm-disable"], env=program.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            driver = program.start(opts, cwd=folder)
            state = driver.wait_loaded()
            check(state[0] == "complete", f"{language}: the page loads ({state})")
            driver.run(PRELUDE + "done(true)")

            # 1. The dialog, then the name typed without its extension, then the question.
            driver.run(with_args(SAVE, "a.pdf", size))
            dialog = shown(log, "save", 1)
            check(dialog is not None and dialog["title"] == want["title"],
                  f"{language}: the save dialog's title is {want['title']!r} ({dialog and dialog['title']!r})")
            check(dialog is not None and dialog["buttons"] == want["buttons"],
                  f"{language}: its buttons are {want['buttons']} ({dialog and dialog['buttons']})")
            check(dialog is not None and dialog["texts"] == ["PDF (*.pdf)"],
                  f"{language}: it offers the file's type ({dialog and dialog['texts']})")
            wid = window_named(want["title"])
            check(bool(wid), f"{language}: the dialog's window bears its title")
            if not wid:
                return
            if size > 8 * MIB:
                time.sleep(THINKING_S)
            # Each key waits for the state it acts on, as the dialog itself
            # logs it: the dialog active with its name field focused, then the
            # field holding what the keys before it left there.
            xdo("windowactivate", "--sync", wid)
            if not key_at(log, 1, "a focused name field", ready):
                return
            if not key_at(log, 1, "the name selected whole",
                          lambda s: ready(s) and s["name"] and s["selection"] == [0, len(s["name"])], "ctrl+a"):
                return
            if not key_at(log, 1, "an empty name field", lambda s: ready(s) and s["name"] == "", "BackSpace"):
                return
            if not key_at(log, 1, "the name typed", lambda s: ready(s) and s["name"].startswith("a"), "a"):
                return
            question = answer = None
            for _ in range(4):
                # The dialog opens in the program's working folder, the one
                # that holds a.pdf: once GTK has read it, it may complete "a"
                # in place to a.pdf, the rest selected; Delete takes that away.
                # Return waits for the field to hold "a" alone.
                state = latest_state(log, 1)
                if ready(state) and state["name"] != "a" and state["selection"] == [1, len(state["name"])]:
                    xdo("key", "Delete")
                elif ready(state) and state["name"] != "a":
                    # A mistyped name (a key the dialog took twice) is typed
                    # again, as a person would.
                    key_at(log, 1, "the name selected whole",
                           lambda s: ready(s) and s["selection"] == [0, len(s["name"])], "ctrl+a")
                    key_at(log, 1, "an empty name field", lambda s: ready(s) and s["name"] == "", "BackSpace")
                    key_at(log, 1, "the name typed again", lambda s: ready(s) and s["name"].startswith("a"), "a")
                    continue
                state = key_at(log, 1, 'the name "a" alone, nothing selected',
                               lambda s: ready(s) and s["name"] == "a" and s["selection"][0] == s["selection"][1])
                if not state:
                    break
                xdo("key", "Return")
                # Something comes of it: the question, the save, or another
                # state of the dialog (GTK's completion took the key, or
                # another window took the focus).
                # The state is read first: the question is logged before it
                # takes the focus, so a dialog read as inactive with no
                # question logged after that means another window has it.
                def came_of_it():
                    now = latest_state(log, 1)
                    return now, shown(log, "replace", 1, 0), driver.answer(SAVED)
                now, question, answer = wait_until(came_of_it, lambda c: c[1] or c[2] or c[0] != state, GUARD_S, 0.1)
                if question or answer or not now["active"]:
                    break
            check(question is not None and question["texts"] == [want["question"]],
                  f"{language}: the replace question is GTK's own ({question and question['texts']})")
            check(question is not None and question["buttons"] == want["question_buttons"],
                  f"{language}: its buttons are {want['question_buttons']} ({question and question['buttons']})")
            check(question is not None and question["title"] == want["title"],
                  f"{language}: it bears the dialog's title ({question and question['title']!r})")
            if question and not answer:
                # Enter replaces, once the question is the window that has the
                # focus: another window than the dialog, bearing its title.
                asking = wait_until(lambda: xdo("getactivewindow"), lambda active: active and active != wid, GUARD_S, 0.2)
                check(asking and asking != wid and xdo("getwindowname", asking) == want["title"],
                      f"{language}: the question has the focus ({asking}, {asking and xdo('getwindowname', asking)!r})")
                xdo("key", "Return")
                answer = wait_until(lambda: driver.answer(SAVED), bool, GUARD_S, 0.2)
            check(answer == {"status": 200, "value": "saved"}, f"{language}: the save is done ({answer})")
            with open(old, "rb") as f:
                check(f.read() == b"x" * size, f"{language}: a.pdf holds the new bytes, {size} of them")

            # 2. No extension: "All Files"; Escape cancels.
            driver.run(with_args(SAVE, "notes", size))
            dialog = shown(log, "save", 2)
            check(dialog is not None and dialog["texts"] == ["All Files"] and dialog["buttons"] == want["buttons"],
                  f"{language}: a name without an extension is offered \"All Files\" ({dialog})")
            wid = window_named(want["title"])
            if wid:
                xdo("windowactivate", "--sync", wid)
                if key_at(log, 2, "the second dialog active", lambda s: bool(s) and s["active"]):
                    xdo("key", "Escape")
            answer = wait_until(lambda: driver.answer(SAVED), bool, GUARD_S, 0.2)
            check(answer == {"status": 200, "value": "cancelled"}, f"{language}: Escape cancels ({answer})")
            check(sorted(os.listdir(folder)) == ["a.pdf"], f"{language}: nothing else is written ({os.listdir(folder)})")
        finally:
            stop(wm)


def main():
    opts = program_options()
    key_repeat_off()
    for language, env, want, size in LANGUAGES:
        one_language(opts, language, env, want, size)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
