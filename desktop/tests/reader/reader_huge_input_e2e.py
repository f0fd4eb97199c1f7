#!/usr/bin/env python3
"""The reader on hostile PDFs in the real program (a test build), made here:
  A. 100,000 pages in a flat page tree, all drawing one shared content
     stream, in two shapes: every page naming one shared font, and every
     page with a font dictionary of its own written into it: page 1 is
     painted, the window answers and turns pages, the last page can be
     reached and drawn, and the web process stays within a bounded resident
     memory;
  B. a page whose content stream inflates to a gigabyte of zeros, between two
     ordinary pages: that page fails with the reader's message in the
     current language, the others are drawn, and the web process stays far
     below the gigabyte.

Run: xvfb-run -a -s "-screen 0 1600x1000x24" python3 reader_huge_input_e2e.py --program zarvo-pdf \
       --driver WebKitWebDriver
"""
import argparse
import os
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_support"))
from webdriver_session import Session, check, exit_code, private_env, wait_until  # noqa: E402
from process_memory import memory_mib, peak_mib, web_processes  # noqa: E402

# Resident memory of the web process the reader may reach with either file:
# generous, far below what the unbounded reader took (gigabytes), and still
# reached within seconds by a reader that does something for every page.
WEB_PROCESS_BOUND_MIB = 1200


def page_of(page, total):
    """The status bar's text in either language."""
    return (f"Page {page} of {total}", f"Trang {page} / {total}")


BOMB_MESSAGE = ("Page 2 could not be shown: its content unpacks to more than 256 MiB.",
                "Không thể hiển thị trang 2: nội dung của trang khi giải nén vượt quá 256 MiB.")


def write_pdf(path, objects):
    """Writes numbered objects (1..n, object 1 the catalog) as a PDF with a classic xref table."""
    with open(path, "wb") as out:
        out.write(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
        offsets = []
        position = out.tell()
        for number, body in enumerate(objects, 1):
            offsets.append(position)
            chunk = b"%d 0 obj\n" % number + body + b"\nendobj\n"
            out.write(chunk)
            position += len(chunk)
        out.write(b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1))
        out.write(b"".join(b"%010d 00000 n \n" % o for o in offsets))
        out.write(b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, position))


def stream(data, extra=b""):
    return b"<< /Length %d%s >>\nstream\n" % (len(data), extra) + data + b"\nendstream"


PAGE_TEXT = b"0 0.3 0.6 rg 60 600 475 180 re f BT /F1 48 Tf 90 480 Td (Many pages) Tj ET"


FONT = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"

# The shapes of the many-page PDF: how each page names its font.
SHAPES = {
    "shared font": b"4 0 R",
    "a font of its own": FONT,
}


def many_pages_pdf(path, count, shape="shared font"):
    """`count` A4 pages in one flat Kids array, every page drawing object 3
    with the font its shape gives it (object 4, or a dictionary of its own)."""
    first_page = 5
    kids = b" ".join(b"%d 0 R" % (first_page + i) for i in range(count))
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Count %d /Kids [%s] >>" % (count, kids),
               stream(PAGE_TEXT),
               FONT]
    page = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 3 0 R /Resources << /Font << /F1 %s >> >> >>"
            % SHAPES[shape])
    objects += [page] * count
    write_pdf(path, objects)


def flate_bomb_pdf(path, mebibytes):
    """Three pages; page 2's content stream inflates to `mebibytes` MiB of zeros."""
    packer = zlib.compressobj(9)
    zeros = bytes(1 << 20)
    packed = b"".join(packer.compress(zeros) for _ in range(mebibytes)) + packer.flush()
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Count 3 /Kids [5 0 R 6 0 R 7 0 R] >>",
               stream(PAGE_TEXT),
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    resources = b"/Resources << /Font << /F1 4 0 R >> >>"
    objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 3 0 R %s >>" % resources)
    objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 8 0 R %s >>" % resources)
    objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 3 0 R %s >>" % resources)
    objects.append(stream(packed, b" /Filter /FlateDecode"))
    write_pdf(path, objects)


# Hang guards: far above what each step takes on a quiet machine (page 1 of
# the 100,000 pages within seconds, a turn of page within a second), so a
# machine loaded to four times its cores passes and only a hang fails. How
# long the steps take is bench/reader/huge_input.py's figure, not this test's.
PAGE_ONE_GUARD_S = 600
STEP_GUARD_S = 180


class NoAnswer:
    """What a read answers when the page did not answer it within its hang
    guard: false, and equal to no value a check looks for."""

    def __bool__(self):
        return False

    def __repr__(self):
        return "no answer from the page"


NO_ANSWER = NoAnswer()


class Reader(Session):
    def run(self, script, *args):
        """The script's value, or None when the page does not answer within ten
        seconds (for pollers, which ask again)."""
        try:
            return self._ask(script, args)
        except Exception:
            return None

    def read(self, script, *args, seconds=None):
        """The script's value, asked again while the page is too busy to answer,
        up to `seconds` (a hang guard, STEP_GUARD_S unless told); NO_ANSWER when
        it never answered, so that a check on it fails rather than passes unrun."""
        deadline = time.monotonic() + (STEP_GUARD_S if seconds is None else seconds)
        while True:
            try:
                return self._ask(script, args)
            except Exception:
                if time.monotonic() > deadline:
                    return NO_ANSWER

    def _ask(self, script, args):
        body = "const done = arguments[arguments.length - 1];\n" + script
        return self.call("POST", f"/session/{self.session}/execute/async", {"script": body, "args": list(args)}, timeout=10)

    def answers(self, seconds=60):
        """Whether the page runs a script within `seconds` (its main thread is
        free): a guard against a page that stays blocked, not a speed."""
        try:
            return self.call("POST", f"/session/{self.session}/execute/async",
                             {"script": "arguments[0](true)", "args": []}, timeout=seconds) is True
        except Exception:
            return False

    def status(self):
        return self.run("done((document.querySelector('.quillo-status-page-indicator') || {}).textContent || null)")

    def painted(self, page):
        """How many pixels of page `page`'s canvas hold ink (None while it has no picture)."""
        return self.run("""
            const c = document.querySelector('#quillo-page-' + arguments[0] + ' canvas');
            if (!c || !c.width) { done(null); return; }
            const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let ink = 0;
            for (let i = 0; i < data.length; i += 16) if (data[i] < 128) ink++;
            done(ink);""", page)

    def page_error(self, page, wait=False):
        """The message page `page` shows, or None; with `wait`, read under the
        hang guard (NO_ANSWER when the page never answered), else polled."""
        script = "done((document.querySelector('#quillo-page-' + arguments[0] + ' .quillo-page-error') || {}).textContent || null)"
        return self.read(script, page) if wait else self.run(script, page)

    def key(self, value):
        self.call("POST", f"/session/{self.session}/actions", {"actions": [
            {"type": "key", "id": "keyboard", "actions": [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]}]})
        self.call("DELETE", f"/session/{self.session}/actions")


def peak_while(web, seconds, until):
    """Polls until `until()` answers a true value or `seconds` pass; answers
    (that value or the last one, highest resident MiB of the web processes)."""
    deadline = time.monotonic() + seconds
    peak = 0
    value = None
    while time.monotonic() < deadline:
        peak = peak_mib(web(), peak)
        value = until()
        if value:
            break
        time.sleep(0.5)
    return value, peak_mib(web(), peak)


def check_peak(web, peak, what):
    """The web processes' highest resident memory (with `peak`, seen before),
    printed with the machine's load and checked against the reader's bound."""
    peak = peak_mib(web(), peak)
    print(f"     {what}: web process peak {peak:.0f} MiB; load {os.getloadavg()[0]:.1f}", flush=True)
    check(peak < WEB_PROCESS_BOUND_MIB, f"{what}: the web process stays below {WEB_PROCESS_BOUND_MIB} MiB ({peak:.0f})")
    return peak


def many_pages(opts, folder, shape):
    path = os.path.join(folder, "many-pages.pdf")
    started = time.monotonic()
    count = opts.pages
    many_pages_pdf(path, count, shape)
    print(f"     {count}-page PDF, each page with {shape}: {os.path.getsize(path) / 1e6:.1f} MB, "
          f"made in {time.monotonic() - started:.1f} s", flush=True)
    drv = Reader(opts.driver, opts.program, [path], private_env(os.path.join(folder, "many", shape)), timeout=120)
    try:
        drv.wait_loaded()
        program = drv.program_pid()
        web = lambda: web_processes(program)
        started = time.monotonic()
        shown, peak = peak_while(web, opts.seconds, lambda: (drv.painted(1) or 0) > 0)
        print(f"     page 1 painted after {time.monotonic() - started:.1f} s; web process peak {peak:.0f} MiB", flush=True)
        check(shown, f"page 1 of the {count}-page PDF is painted")
        status = wait_until(drv.status, lambda text: text in page_of(1, count), STEP_GUARD_S)
        check(status in page_of(1, count), f"the status bar counts its pages ({status})")
        check(drv.answers(), "the page answers after page 1")
        drv.key("\ue00f")  # PageDown
        check(wait_until(drv.status, lambda text: text in page_of(2, count), STEP_GUARD_S) in page_of(2, count),
              "PageDown goes to page 2")
        drv.key("\ue010")  # End
        check(wait_until(drv.status, lambda text: text in page_of(count, count), STEP_GUARD_S) in page_of(count, count),
              "End goes to the last page")
        check(wait_until(lambda: (drv.painted(count) or 0) > 0, True, STEP_GUARD_S), "the last page is painted")
        drv.key("\ue011")  # Home
        check(wait_until(lambda: (drv.painted(1) or 0) > 0, True, STEP_GUARD_S), "Home brings page 1 back, painted")
        check(drv.answers(), "the page still answers")
        resident = max([0] + [memory_mib(p, "VmRSS") for p in web()])
        print(f"     web process now {resident:.0f} MiB", flush=True)
        check_peak(web, peak, f"{count} pages, each with {shape}")
    finally:
        drv.close()


def flate_bomb(opts, folder):
    path = os.path.join(folder, "flate-bomb.pdf")
    flate_bomb_pdf(path, 1024)
    print(f"     Flate bomb: {os.path.getsize(path) >> 10} KiB inflating to 1 GiB", flush=True)
    drv = Reader(opts.driver, opts.program, [path], private_env(os.path.join(folder, "bomb")), timeout=120)
    try:
        drv.wait_loaded()
        program = drv.program_pid()
        web = lambda: web_processes(program)
        started = time.monotonic()
        failed, peak = peak_while(web, opts.seconds, lambda: drv.page_error(2) is not None)
        print(f"     page 2 failed after {time.monotonic() - started:.1f} s; web process peak {peak:.0f} MiB", flush=True)
        message = wait_until(lambda: drv.page_error(2), lambda text: text is not None, STEP_GUARD_S)
        check(message in BOMB_MESSAGE, f"the bomb's page fails with the reader's message ({message})")
        check(wait_until(lambda: (drv.painted(1) or 0) > 0, True, STEP_GUARD_S), "page 1 is drawn")
        drv.key("\ue010")  # End: page 3, beyond the area drawn ahead
        check(wait_until(lambda: (drv.painted(3) or 0) > 0, True, STEP_GUARD_S), "page 3 is drawn")
        check(drv.answers(), "the page answers")
        check_peak(web, peak, "the Flate bomb")
    finally:
        drv.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True)
    # A bound for a hang, not a speed target (bench/reader/huge_input.py times it).
    ap.add_argument("--seconds", type=float, default=PAGE_ONE_GUARD_S,
                    help="hang guard for page 1 (or the bomb's failure)")
    ap.add_argument("--only", choices=["many-pages", "flate-bomb"])
    ap.add_argument("--shape", choices=list(SHAPES), action="append",
                    help="the many-page PDF's shape (every shape unless told; measuring one by hand)")
    ap.add_argument("--pages", type=int, default=100_000, help="pages of the many-page PDF (measuring others by hand)")
    opts = ap.parse_args()
    opts.program = os.path.abspath(opts.program)
    folder = tempfile.mkdtemp(prefix="zarvo-reader-huge-")
    if opts.only in (None, "many-pages"):
        for shape in opts.shape or SHAPES:
            many_pages(opts, folder, shape)
    if opts.only in (None, "flate-bomb"):
        flate_bomb(opts, folder)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
