#!/usr/bin/env python3
""""Make default" on the real program, in both languages, refused and accepted.

An installed copy (packaging/linux/install.sh in a private home) that is not
the default PDF application, with its configuration folder read-only: the
program runs without the right to pass over file permissions (as an ordinary
user would, even when the tests run as root), so the system refuses to
record the new default. Checks:
  1. The prompt's "Make default" tells the refusal in the page's sentence of
     the current language with the system's own reason (the folder and
     "Permission denied"), never a text of another system; English, then
     Vietnamese.
  2. The title bar's "Make default" tells the same refusal in the error box,
     in each language.
  3. The ordinary twin: with the folder writable again, "Make default" makes
     the program the default; the prompt and the title bar's button go.

Run under a display: xvfb-run -a python3 default_app_refused_e2e.py --program zarvo-pdf --driver WebKitWebDriver
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import PRELUDE, Session, check, exit_code, private_env, program_options, wait_until  # noqa: E402

PACKAGING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "packaging", "linux")
ENTRY = "app.zarvopdf.desktop"

SENTENCE = {
    "en": "Zarvo PDF could not be made your default PDF app: ",
    "vi": "Không đặt được Zarvo PDF làm ứng dụng PDF mặc định: ",
}

HINT = "const h = document.querySelector('.default-app-prompt .default-app-prompt-hint'); done(h ? h.textContent : null);"


def choose_language(drv, language):
    drv.run(f"document.querySelector('.sidebar-segment-option[lang={language}]').click(); done(true)")
    wait_until(lambda: drv.run("done(document.documentElement.lang)"), language, 20)


def dialog_messages(log):
    try:
        with open(log) as f:
            return [json.loads(line) for line in f if line.strip() and json.loads(line).get("dialog") == "message"]
    except OSError:
        return []


def main():
    opts = program_options()
    home = tempfile.mkdtemp(prefix="zarvo-default-app-")
    drv = None
    try:
        env = private_env(home)
        env["HOME"] = home
        subprocess.run(["bash", os.path.join(PACKAGING, "install.sh"), os.path.abspath(opts.program)], env=env,
                       check=True, capture_output=True)
        installed = os.path.join(home, ".local", "lib", "zarvo-pdf", "zarvo-pdf")
        # Another viewer is the default for PDF files.
        applications = os.path.join(env["XDG_DATA_HOME"], "applications")
        with open(os.path.join(applications, "other-viewer.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Other viewer\nExec=/bin/true %F\n"
                    "MimeType=application/pdf;\n")
        config = env["XDG_CONFIG_HOME"]
        mimeapps = os.path.join(config, "mimeapps.list")
        with open(mimeapps, "w") as f:
            f.write("[Default Applications]\napplication/pdf=other-viewer.desktop\n")
        os.chmod(config, 0o555)
        log = os.path.join(home, "dialogs.jsonl")
        env["ZARVO_TEST_DIALOG_LOG"] = log
        env["ZARVO_TEST_MESSAGE_ANSWER"] = "ok"
        # The driver, and the program it starts, without the right to pass
        # over file permissions.
        driver = opts.driver
        if os.geteuid() == 0:
            driver = os.path.join(home, "driver-as-user")
            with open(driver, "w") as f:
                f.write("#!/bin/sh\nexec setpriv --bounding-set -dac_override,-dac_read_search,-fowner "
                        f"'{os.path.abspath(opts.driver)}' \"$@\"\n")
            os.chmod(driver, 0o755)

        drv = Session(driver, installed, [], env, home, timeout=120)
        drv.wait_loaded()
        drv.run(PRELUDE + "done(true)")
        shown = drv.wait_for("done(document.querySelector('.default-app-prompt') ? true : null)", 60)
        check(shown is True, "an installed copy that is not the default shows the prompt")

        # 1. The prompt, in English then in Vietnamese.
        choose_language(drv, "en")
        drv.run("document.querySelector('.default-app-prompt .update-banner-action').click(); done(true)")
        hint = wait_until(lambda: drv.run(HINT), lambda t: t is not None and t.startswith(SENTENCE["en"]), 60)
        reason = hint[len(SENTENCE["en"]):] if hint and hint.startswith(SENTENCE["en"]) else ""
        check(config in reason and "Permission denied" in reason and "Windows" not in reason,
              f"the prompt tells the refusal with the system's reason, in English ({hint!r})")
        choose_language(drv, "vi")
        hint = wait_until(lambda: drv.run(HINT), lambda t: t is not None and t.startswith(SENTENCE["vi"]), 20)
        check(hint == SENTENCE["vi"] + reason, f"the same refusal in Vietnamese ({hint!r})")

        # 2. The title bar's button, in each language.
        for number, language in enumerate(("vi", "en"), 1):
            choose_language(drv, language)
            drv.run("document.querySelector('.titlebar-default-app').click(); done(true)")
            boxes = wait_until(lambda: dialog_messages(log), lambda b: len(b) >= number, 60)
            box = boxes[number - 1] if len(boxes) >= number else {}
            check(box.get("kind") == "error" and box.get("message", "").startswith(SENTENCE[language])
                  and config in box.get("message", "") and "Permission denied" in box.get("message", "")
                  and "Windows" not in box.get("message", ""),
                  f"the title bar's button tells the refusal in the error box, in {language} ({box})")
        check(drv.run("done(!!document.querySelector('.titlebar-default-app'))") is True,
              "refused, the title bar's button stays for another try")

        # 3. The ordinary twin: the folder writable again.
        os.chmod(config, 0o755)
        drv.run("document.querySelector('.default-app-prompt .update-banner-action').click(); done(true)")
        gone = wait_until(
            lambda: drv.run("done(!document.querySelector('.default-app-prompt') && "
                            "!document.querySelector('.titlebar-default-app'))"), True, 60)
        check(gone is True, "accepted, the prompt and the title bar's button go")
        with open(mimeapps) as f:
            check(f"application/pdf={ENTRY}" in f.read(), "the program is the default for PDF files")
        check(len(dialog_messages(log)) == 2, "an accepted \"Make default\" shows no box")
    finally:
        if drv:
            drv.close()
        if os.path.isdir(os.path.join(home, "xdg_config_home")):
            os.chmod(os.path.join(home, "xdg_config_home"), 0o755)
        shutil.rmtree(home, ignore_errors=True)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
