#!/usr/bin/env python3
"""The bytes between the page and the shell, in the real program (a test
build driven through WebKitWebDriver under a private Xvfb), each row beside
its peer in the same run, the two taken in turns:

  open    a PDF handed over on the command line (as a file manager does):
          from the page loaded to page 1 painted (the program run without
          WebDriver, a probe in the page telling its state), vs the same file
          chosen with the reader's Open button (its file input, set through
          WebDriver as a person's choice is); with the page's longest stall meanwhile (the
          largest gap between the ticks of a 50 ms timer) and the peak
          resident memory of the shell, the web process and the network
          process. Files: one A0 page holding one Flate picture with texture,
          of about 50 MB and 250 MB. Beside each pair, the program started
          with no file: its longest stall over the same time from the page
          loaded (the handed-over road's clock starts at the page loaded, so
          its stall holds the program's own start; the Open button's clock
          starts with the reader already on screen).
  save    the page's save of a PDF of 64 MiB and 512 MiB made in the page (in
          parts of 8 MiB, 3 at once, as the page sends them; --part-mib and
          --lanes try others; --whole: one body), from its bytes or, with
          --source, from a Blob of them (as a tool's result is saved) read
          whole first or a part at a time (the page's way), from the call to
          its answer, vs `dd bs=1M conv=fsync` of the same bytes into
          the same folder; with the shell's peak over its resident memory
          before the call (a save holding its bytes once adds one body). The
          saved file is compared with `cmp` and checked with `qpdf --check`
          and `pdfinfo`.
  phases  the page's own save of a Blob (as a tool's result is saved: this
          shell takes it as a download of the page's data), each
          step timed in the page (each part read back from the Blob, each
          bridge call from its start to its answer) and in the shell (each
          call's arrival at its handler and its answer, from the shell's
          timeline), beside `dd conv=fsync` of the same bytes; printed per
          phase: the call to the first part on its way, each part's read
          and crossing, the last answer to the save's outcome.
  dialog  the page's own save of a PDF of 64 MiB and 512 MiB, from its
          bytes (as the merge screen saves) and from a Blob (as a tool's
          result is saved): from the call to the save dialog, and from the
          choice (answered at once by the test hook) to the outcome, apart,
          each as a ratio to `dd conv=fsync` of the same bytes; once on a
          quiet machine and once with a busy loop per core running.
  floor   the same PDFs saved over the bare wire, with none of the program's
          code: bench/bytes/floor.c (built here with pkg-config
          webkit2gtk-4.1) shows one web view whose page posts the bytes to a
          second custom scheme as the program's page does; its handler reads
          each body into one buffer, writes it and fsyncs. Timed in the page
          from the first fetch to the last answer, vs `dd conv=fsync`; each
          setup of --floor (part size, parts at once, or whole; each body a
          view of the bytes, an ArrayBuffer, a Blob, or read back from a
          Blob of the whole as the page reads a tool's result) is its own row. With
          the save row too, each of the program's saves is followed by one
          of each setup, so both meet the same load.
  refuse  a file of 1.5 GiB (past the 1 GiB limit) through the page's save
          (refused by length before a byte is sent), and sent anyway as one
          body to save_file, with its length declared as the bridge declares
          it and without: its answer, the time to it and the shell's peak
          over where it stood.

The ratio is ours / peer of each pair (min / median).

    make build-test-desktop && bench/bytes/run.py --program build/desktop/zarvo-pdf
    bench/bytes/run.py --only dialog --runs 2 --sizes 64,512
    bench/bytes/run.py --only save --runs 3 --sizes 64
    bench/bytes/run.py --only save --sizes 64,512 --source blob-parts
    bench/bytes/run.py --only save,floor --sizes 64,512 --floor 8x3:bytes,1x3:bytes,32x3:bytes,8x1:bytes,8x6:bytes
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "e2e_support"))
sys.path.insert(0, os.path.join(ROOT, "bench", "lib"))
from webdriver_session import PRELUDE, ProgramRun, Session, private_env, start_display  # noqa: E402
from process_memory import memory_mib, reset_peak, tree  # noqa: E402
from processes import thread_times  # noqa: E402
sys.path.insert(0, os.path.join(ROOT, "desktop", "tests", "shell"))
from opened_file_memory_e2e import poster_pdf  # noqa: E402
from page_probe import ProbedProgram  # noqa: E402
from processes import named  # noqa: E402

MIB = 1 << 20


# The saved PDF, made the same way here and in the page: a one-page PDF
# whose second stream (an attachment nothing draws) holds `size` bytes of a
# 32-bit xorshift sequence, so every mebibyte differs.
SAVE_HEAD = b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n"


def save_pdf_parts(size):
    """The PDF's pieces around the filler: (before, after)."""
    objs = [b"<< /Type /Catalog /Pages 2 0 R >>",
            b"<< /Type /Pages /Count 1 /Kids [3 0 R] >>",
            b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"]
    before = bytearray(SAVE_HEAD)
    offsets = []
    for number, body in enumerate(objs, 1):
        offsets.append(len(before))
        before += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    offsets.append(len(before))
    before += b"4 0 obj\n<< /Type /EmbeddedFile /Length %d >>\nstream\n" % size
    after = bytearray(b"\nendstream\nendobj\n")
    xref = len(before) + size + len(after)
    after += b"xref\n0 5\n0000000000 65535 f \n" + b"".join(b"%010d 00000 n \n" % o for o in offsets)
    after += b"trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % xref
    return bytes(before), bytes(after)


def filler(size):
    """The filler: a mebibyte of xorshift32 words from seed 2463534242
    (little-endian), repeated, each copy's first four bytes holding its
    number (little-endian)."""
    import array
    block = array.array("I", [0] * (MIB // 4))
    x = 2463534242
    for i in range(len(block)):
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        block[i] = x
    block = block.tobytes()
    rest = block[4:]
    return b"".join(n.to_bytes(4, "little") + rest for n in range((size + MIB - 1) // MIB))[:size]


SAVE_PDF_FUNCTION = """
function savePdf(before, after, size) {
const enc = (s) => Uint8Array.from(s, (c) => c.charCodeAt(0));
const head = enc(before), tail = enc(after);
const body = new Uint8Array(head.length + size + tail.length);
body.set(head, 0);
const words = new Uint32Array(262144);
let x = 2463534242 >>> 0;
for (let i = 0; i < words.length; i++) { x ^= x << 13; x >>>= 0; x ^= x >>> 17; x ^= x << 5; x >>>= 0; words[i] = x; }
const block = new Uint8Array(words.buffer);
const start = head.length;
for (let n = 0; n * 1048576 < size; n++) {
  const at = start + n * 1048576, count = Math.min(1048576, size - n * 1048576);
  body.set(count === 1048576 ? block : block.subarray(0, count), at);
  const tag = [n & 255, (n >>> 8) & 255, (n >>> 16) & 255, (n >>> 24) & 255];
  for (let k = 0; k < Math.min(4, count); k++) body[at + k] = tag[k];
}
body.set(tail, start + size);
return body;
}
"""

MAKE_SAVE_PDF = SAVE_PDF_FUNCTION + """
window.__save = savePdf(...arguments);
done(window.__save.length);
"""

# The page's save (app/src/platform/saving.ts) over the same wire: a file
# past 8 MiB goes as save_file naming a save id and its length, its bytes in
# save_file_part calls of 8 MiB, three on their way at once; one past the
# 1 GiB limit is refused with the shell's text before a byte is sent.
# `whole` sends the file as one body instead (the road of small files).
SAVE_CALL = """
const [whole, partMib = 8, lanes = 3, source = 'bytes'] = arguments;
const started = performance.now(), sent = Date.now();
const post = (command, raw, headers) => window.__t.call(command, null,
  { raw, headers: Object.assign({ 'x-body-length': String(raw.length) }, headers) });
const PART = partMib * 1048576, LANES = lanes, LIMIT = 2 ** 30;
let read = 0;
const finish = (answer) => done({ answer, ms: performance.now() - started, sent, back: Date.now(), read });
(async () => {
  // bytes: the page's bytes as they stand; blob: a Blob read whole first;
  // blob-parts: a Blob whose parts are read from it as each goes.
  let body = window.__save;
  const blob = source === 'bytes' ? null : window.__saveBlob;
  if (source === 'blob') {
    body = new Uint8Array(await blob.arrayBuffer());
    read = performance.now() - started;
  }
  const size = blob ? blob.size : body.length;
  // A blob's parts are read in turn, one at a time, as the page does.
  let reading = Promise.resolve();
  const piece = async (at, end) => {
    if (source !== 'blob-parts') return body.subarray(at, end);
    const part = reading.then(() => blob.slice(at, end).arrayBuffer());
    reading = part.catch(() => undefined);
    return new Uint8Array(await part);
  };
  if (whole || size <= PART) {
    post('save_file', await piece(0, size), { 'x-file-name': 'bench.pdf' }).then(finish, (error) => finish(String(error)));
  } else if (size > LIMIT) {
    finish('the request body is larger than the limit of ' + LIMIT + ' bytes');
  } else {
    const id = Array.from(crypto.getRandomValues(new Uint8Array(16)), (b) => b.toString(16).padStart(2, '0')).join('');
    let answered = false, next = 0;
    const save = post('save_file', new Uint8Array(0),
                      { 'x-file-name': 'bench.pdf', 'x-save-id': id, 'x-save-length': String(size) })
      .finally(() => { answered = true; });
    const lane = async () => {
      while (!answered && next < size) {
        const at = next; next += PART;
        const r = await post('save_file_part', await piece(at, Math.min(at + PART, size)),
                             { 'x-save-id': id, 'x-part-offset': String(at) });
        if (r.status !== 200) return;
      }
    };
    Promise.all(Array.from({ length: LANES }, lane)).catch(() => undefined);
    save.then(finish, (error) => finish(String(error)));
  }
})().catch((error) => finish(String(error)));
"""

BIG_CALL = """
const [size, declare] = arguments;
let body;
try { body = new Uint8Array(size); } catch (e) { done({ answer: 'no memory for the body: ' + e }); return; }
body[0] = 37; body[size - 1] = 10;
const started = performance.now();
const headers = { 'x-file-name': 'too-big.pdf' };
if (declare) headers['x-body-length'] = String(size);
window.__t.call('save_file', null, { raw: body, headers })
  .then((answer) => done({ answer, ms: performance.now() - started }),
        (error) => done({ answer: String(error), ms: performance.now() - started }));
"""


def dd_ms(source, target):
    start = time.perf_counter()
    subprocess.run(["dd", f"if={source}", f"of={target}", "bs=1M", "conv=fsync"], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1000


def tool_ok(path):
    """qpdf --check and pdfinfo both accept the file."""
    qpdf = subprocess.run(["qpdf", "--check", path], capture_output=True).returncode == 0
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True)
    pages = [line.split()[1] for line in info.stdout.splitlines() if line.startswith("Pages:")]
    return qpdf and info.returncode == 0 and pages == ["1"]


def save_steps(timeline, answer):
    """Where one save's time went (ms), from the shell's timeline and the page's clock:
    the bytes' way to the shell's handler (WebKit's; until its last part came), the shell's
    work after that, the answer's way back."""
    asked = answered = None
    with open(timeline) as f:
        for line in f:
            stamp, step = line.split(" ", 1)
            if step.startswith("ipc asked POST ipc://localhost/save_file"):
                asked = int(stamp) / 1000  # the save's last body (itself, or its last part)
            elif step.startswith("ipc answered ipc://localhost/save_file "):
                answered = int(stamp) / 1000
    open(timeline, "w").close()
    if asked is None or answered is None:
        return None
    return asked - answer["sent"], answered - asked, answer["back"] - answered


def write_reference(run, size):
    """The saved PDF of a `size` filler written beside the run as the
    reference; answers (its part before the filler, after it, its path)."""
    before, after = save_pdf_parts(size)
    reference = os.path.join(run.folder, "reference.pdf")
    with open(reference, "wb") as f:
        f.write(before + filler(size) + after)
    return before, after, reference


def start_saving(run, opts):
    """Starts the program of `run` with its timeline kept and every save
    answered with one file; answers (session, timeline, saved file)."""
    timeline = run.path("timeline")
    run.env["ZARVO_TEST_TIMELINE"] = timeline
    saved = run.save_to("saved.pdf")
    driver = run.start(opts)
    driver.wait_loaded()
    return driver, timeline, saved


def measure_save(opts, work, emit, floor=None):
    """The program's saves; with `floor`, each save is followed by a turn of
    the bare wire's setups, so both meet the same load."""
    rows = []
    with ProgramRun("zarvo-bench-save-") as run:
        driver, timeline, saved = start_saving(run, opts)
        driver.run(PRELUDE + "done(true)")
        shell = driver.program_pid()
        # One small save first: what stays for good is in the starting figure.
        driver.run(MAKE_SAVE_PDF, *[p.decode("latin-1") for p in save_pdf_parts(1024)], 1024)
        driver.run(SAVE_CALL, opts.whole, opts.part_mib, opts.lanes, opts.source)
        open(timeline, "w").close()
        for mib in opts.sizes:
            size = mib * MIB
            before, after, reference = write_reference(run, size)
            total = os.path.getsize(reference)
            made = driver.run(MAKE_SAVE_PDF, before.decode("latin-1"), after.decode("latin-1"), size)
            assert made == total, (made, total)
            if opts.source != "bytes":
                driver.run("window.__saveBlob = new Blob([window.__save]); done(true)")
            ours, theirs, peaks, steps, reads, good = [], [], [], [], [], True
            for n in range(opts.runs):
                if os.path.exists(saved):
                    os.unlink(saved)
                resident = memory_mib(shell, "VmRSS")
                reset_peak(shell)
                answer = driver.run(SAVE_CALL, opts.whole, opts.part_mib, opts.lanes, opts.source)
                peaks.append(memory_mib(shell, "VmHWM") - resident)
                if answer.get("answer", {}).get("value") != "saved":
                    emit(f"  save of {mib} MiB answered {answer}")
                    good = False
                    break
                ours.append(answer["ms"])
                reads.append(answer.get("read", 0))
                steps.append(save_steps(timeline, answer))
                same = subprocess.run(["cmp", "-s", saved, reference]).returncode == 0
                good = good and same and (n > 0 or tool_ok(saved))
                target = os.path.join(run.folder, "dd.pdf")
                theirs.append(dd_ms(reference, target))
                os.unlink(target)
                if floor:
                    floor.turn(mib, before, after, reference)
            if not ours:
                rows.append((f"save {mib} MiB", "failed", "-", "-", ""))
                continue
            ratios = [a / b for a, b in zip(ours, theirs)]
            row = (f"save_file of a {mib} MiB PDF: call to answer", f"{statistics.median(ours):.0f} ms",
                   f"dd conv=fsync {statistics.median(theirs):.0f} ms",
                   f"{min(ratios):.2f}x / {statistics.median(ratios):.2f}x",
                   f"shell peak over its resident memory {max(peaks):.0f} MiB ({max(peaks) / mib:.2f} bodies); "
                   f"saved bytes {'identical (cmp), qpdf --check and pdfinfo pass' if good else 'DIFFER or fail a tool'}; "
                   f"each: {'/'.join(f'{x:.0f}' for x in ours)} ms against dd {'/'.join(f'{x:.0f}' for x in theirs)} ms; "
                   f"{'one body' if opts.whole else f'in parts of {opts.part_mib} MiB, {opts.lanes} at once'}; "
                   f"from {dict(bytes='its bytes', blob='a Blob read whole first', **{'blob-parts': 'a Blob read a part at a time'})[opts.source]}"
                   f"{' (the read: ' + '/'.join(f'{r:.0f}' for r in reads) + ' ms)' if opts.source == 'blob' else ''}; "
                   f"steps (bytes to the shell's handler / the shell's work after the last: write, fsync, rename / answer "
                   f"back) {'; '.join('/'.join(f'{x:.0f}' for x in s) for s in steps if s)} ms; "
                   f"load average {os.getloadavg()[0]:.1f}")
            emit("ROW " + " | ".join(row))
            rows.append(row)
            if floor:
                rows += floor.rows(mib)
            driver.run("window.__save = null; window.__saveBlob = null; done(true)")
    return rows


def timeline_steps(timeline):
    """(stamp ms since the epoch, 'asked' or 'answered', command) of each ipc step in the shell's timeline."""
    steps = []
    with open(timeline) as f:
        for line in f:
            stamp, step = line.rstrip("\n").split(" ", 1)
            for kind in ("asked", "answered"):
                mark = f"ipc {kind} " + ("POST " if kind == "asked" else "") + "ipc://localhost/"
                if step.startswith(mark):
                    steps.append((int(stamp) / 1000, kind, step[len(mark):].split(" ")[0]))
    return steps


def spread(values):
    """min / median / max of a list, in ms."""
    return f"{min(values):.0f} / {statistics.median(values):.0f} / {max(values):.0f}" if values else "-"


def measure_save_phases(opts, work, emit):
    rows = []
    with ProgramRun("zarvo-bench-save-phases-") as run:
        driver, timeline, saved = start_saving(run, opts)
        loaded = driver.run("import('/__test__/probe/probe.js').then(() => done(true), (e) => done(String(e)))")
        assert loaded is True, loaded
        phases = "window.__zarvoProbe.savePhases(window.__saveBlob).then(done, (e) => done(String(e)))"
        driver.run(MAKE_SAVE_PDF, *[p.decode("latin-1") for p in save_pdf_parts(1024)], 1024)
        driver.run("window.__saveBlob = new Blob([window.__save]); window.__save = null; done(true)")
        driver.run(phases)
        for mib in opts.sizes:
            size = mib * MIB
            before, after, reference = write_reference(run, size)
            driver.run(MAKE_SAVE_PDF, before.decode("latin-1"), after.decode("latin-1"), size)
            # A tool's result is there well before its save: the Blob's bytes
            # have reached the web view's store (a first read waits for that).
            driver.run("window.__saveBlob = new Blob([window.__save]); window.__save = null; "
                       "window.__saveBlob.slice(0, 1).arrayBuffer().then(() => done(true))")
            ours, theirs, good = [], [], True
            for n in range(opts.runs):
                if os.path.exists(saved):
                    os.unlink(saved)
                open(timeline, "w").close()
                p = driver.run(phases)
                if not isinstance(p, dict) or p.get("outcome") != "saved":
                    emit(f"  save of {mib} MiB: {p}")
                    good = False
                    break
                good = good and subprocess.run(["cmp", "-s", saved, reference]).returncode == 0
                target = os.path.join(run.folder, "dd.pdf")
                theirs.append(dd_ms(reference, target))
                os.unlink(target)
                ours.append(p["total"])
                at = p["calledAt"]
                shell = [(stamp - at, kind, cmd) for stamp, kind, cmd in timeline_steps(timeline)]
                steps = p["steps"]
                parts = sorted((s for s in steps if s["what"] == "save_file_part"), key=lambda s: s["start"])
                reads = [s for s in steps if s["what"] == "read"]
                save = next(s for s in steps if s["what"] == "save_file")
                asked = sorted(t for t, kind, cmd in shell if kind == "asked" and cmd == "save_file_part")
                answered = sorted(t for t, kind, cmd in shell if kind == "answered" and cmd == "save_file_part")
                ends = sorted(s["end"] for s in parts)
                save_answered = [t for t, kind, cmd in shell if kind == "answered" and cmd == "save_file"]
                emit(f"  {mib} MiB, run {n + 1}: ours {p['total']:.0f} ms, dd {theirs[-1]:.0f} ms "
                     f"({p['total'] / theirs[-1]:.2f}x); {len(parts) if parts else 'no'} parts; load {os.getloadavg()[0]:.1f}")
                if not parts:
                    # Saved as a download of the page's data: the web view wrote the file.
                    shell_answered = save_answered[-1] if save_answered else float("nan")
                    emit(f"    as a download: {len(reads)} reads back; save_file sent {save['start']:.0f} ms, "
                         f"answered by the shell {shell_answered:.0f}, in the page {save['end']:.0f}")
                    continue
                emit(f"    call -> save_file sent {save['start']:.0f} ms, first part's read begun {reads[0]['start']:.0f} ms, read done {reads[0]['end']:.0f}, "
                     f"first part sent {parts[0]['start']:.0f}, at the shell's handler "
                     f"{asked[0] if asked else float('nan'):.0f} ms")
                emit(f"    each part (min / median / max ms): read back {spread([r['end'] - r['start'] for r in reads])}; "
                     f"sent -> at the shell's handler {spread([a - s['start'] for a, s in zip(asked, parts)])}; "
                     f"handler -> answered (write) {spread([b - a for a, b in zip(asked, answered)])}; "
                     f"answered -> the page has the answer {spread([e - b for b, e in zip(answered, ends)])}; "
                     f"sent -> answer in the page {spread([s['end'] - s['start'] for s in parts])}")
                last = save_answered[-1] if save_answered else float("nan")
                emit(f"    last part answered in the page {ends[-1]:.0f} ms; save_file answered by the shell {last:.0f} "
                     f"(fsync, rename after the last part: {last - answered[-1] if answered else float('nan'):.0f}); "
                     f"in the page {save['end']:.0f}; outcome {p['total']:.0f} ms")
            ratios = [a / b for a, b in zip(ours, theirs)]
            row = (f"the page's save of a {mib} MiB Blob, per phase", f"{statistics.median(ours):.0f} ms",
                   f"dd conv=fsync {statistics.median(theirs):.0f} ms",
                   f"{min(ratios):.2f}x / {statistics.median(ratios):.2f}x" if ratios else "-",
                   f"saved bytes {'identical (cmp)' if good else 'DIFFER'}; load average {os.getloadavg()[0]:.1f}")
            emit("ROW " + " | ".join(row))
            rows.append(row)
            driver.run("window.__saveBlob = null; done(true)")
    return rows


def burners(count):
    """`count` processes that keep a core busy each, as other programs do."""
    return [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(count)]


def measure_dialog(opts, work, emit):
    """The page's own save, from bytes (as the merge screen saves) and from a
    Blob (as a tool's result is saved): from the call to the save dialog, and
    from the person's choice (the hook answers at once) to the outcome, each
    beside `dd conv=fsync` of the same bytes, on a quiet machine and on one
    kept busy by a burner per core."""
    rows = []
    with ProgramRun("zarvo-bench-save-dialog-") as run:
        driver, timeline, saved = start_saving(run, opts)
        loaded = driver.run("import('/__test__/probe/probe.js').then(() => done(true), (e) => done(String(e)))")
        assert loaded is True, loaded
        for mib in opts.sizes:
            size = mib * MIB
            before, after, reference = write_reference(run, size)
            driver.run(MAKE_SAVE_PDF, before.decode("latin-1"), after.decode("latin-1"), size)
            driver.run("window.__saveBlob = new Blob([window.__save]); "
                       "window.__saveBlob.slice(0, 1).arrayBuffer().then(() => done(true))")
            for load in ("quiet", "busy"):
                for source in ("bytes", "blob"):
                    hot = burners(os.cpu_count() or 1) if load == "busy" else []
                    try:
                        dialog, after_choice, theirs, good = [], [], [], True
                        for _ in range(opts.runs):
                            if os.path.exists(saved):
                                os.unlink(saved)
                            open(timeline, "w").close()
                            p = driver.run("window.__zarvoProbe.savePhases(arguments[0] === 'bytes' ? window.__save : "
                                           "window.__saveBlob).then(done, (e) => done(String(e)))", source)
                            if not isinstance(p, dict) or p.get("outcome") != "saved":
                                emit(f"  {mib} MiB from {source}, {load}: {p}")
                                good = False
                                break
                            good = good and subprocess.run(["cmp", "-s", saved, reference]).returncode == 0
                            marks = {}
                            with open(timeline) as f:
                                for line in f:
                                    stamp, step = line.rstrip("\n").split(" ", 1)
                                    for mark in ("shell: save dialog opened", "shell: save dialog answered",
                                                 "ipc asked POST ipc://localhost/save_file"):
                                        if step == mark or step.startswith(mark + " ") or (
                                                mark.startswith("shell:") and step.startswith(mark)):
                                            marks.setdefault(mark, int(stamp) / 1000)
                            # A shell without those steps (an older build) opens its
                            # dialog as save_file reaches it, and the hook answers at once.
                            asked = marks.get("ipc asked POST ipc://localhost/save_file")
                            opened = marks.get("shell: save dialog opened", asked) - p["calledAt"]
                            chosen = marks.get("shell: save dialog answered", asked) - p["calledAt"]
                            dialog.append(opened)
                            after_choice.append(p["total"] - chosen)
                            target = os.path.join(run.folder, "dd.pdf")
                            theirs.append(dd_ms(reference, target))
                            os.unlink(target)
                    finally:
                        for b in hot:
                            b.kill()
                            b.wait()
                    if not dialog:
                        rows.append((f"save {mib} MiB from {source}, {load}", "failed", "-", "-", ""))
                        continue
                    dd = statistics.median(theirs)
                    row = (f"the page's save of {mib} MiB from {'its bytes' if source == 'bytes' else 'a Blob'}, {load}: "
                           f"call to dialog / choice to outcome",
                           f"{statistics.median(dialog):.0f} ms / {statistics.median(after_choice):.0f} ms",
                           f"dd conv=fsync {dd:.0f} ms",
                           f"{min(d / t for d, t in zip(dialog, theirs)):.3f}x / "
                           f"{min(a / t for a, t in zip(after_choice, theirs)):.2f}x (min); "
                           f"{statistics.median([d / t for d, t in zip(dialog, theirs)]):.3f}x / "
                           f"{statistics.median([a / t for a, t in zip(after_choice, theirs)]):.2f}x (median)",
                           f"saved bytes {'identical (cmp)' if good else 'DIFFER'}; load average {os.getloadavg()[0]:.1f}")
                    emit("ROW " + " | ".join(row))
                    rows.append(row)
            driver.run("window.__save = null; window.__saveBlob = null; done(true)")
    return rows


FLOOR_PAGE = """<!doctype html><meta charset="utf-8"><title>floor</title><script>
""" + SAVE_PDF_FUNCTION + """
const IPC = 'ipc://localhost/';
const post = (command, body, headers) => fetch(IPC + command, { method: 'POST', body, headers: Object.assign(
  { 'content-type': 'application/octet-stream', 'x-body-length': String(body instanceof Blob ? body.size : body.byteLength) },
  headers) });
const answered = async (response) => { if (!response.ok) throw new Error(response.status + ' ' + await response.text()); };
let data = null, madeFor = null;
// One trial: the file whole, or in parts on `lanes` lanes, each body a view
// of the page's bytes, an ArrayBuffer or a Blob, made before the clock starts;
// timed from the first fetch to the last answer.
async function trial(t) {
  const key = JSON.stringify([t.before, t.after, t.size]);
  if (madeFor !== key) { data = null; data = savePdf(t.before, t.after, t.size); madeFor = key; }
  const total = data.length, ranges = [];
  if (t.whole) ranges.push([0, total]);
  else for (let at = 0; at < total; at += t.part) ranges.push([at, Math.min(at + t.part, total)]);
  // blob-read: a Blob of the whole (as a tool's result is kept), its parts
  // read back from it one after another while the clock runs.
  const whole = t.body === 'blob-read' ? new Blob([data]) : null;
  if (whole) await whole.slice(0, 1).arrayBuffer();
  let reading = Promise.resolve();
  const bodies = ranges.map(([a, b]) => t.body === 'bytes' ? data.subarray(a, b)
    : t.body === 'buffer' ? (b - a === total ? data.buffer : data.buffer.slice(a, b))
    : t.body === 'blob' ? new Blob([data.subarray(a, b)]) : null);
  const body = (i) => {
    if (!whole) return bodies[i];
    const part = reading.then(() => whole.slice(ranges[i][0], ranges[i][1]).arrayBuffer());
    reading = part.catch(() => undefined);
    return part.then((buffer) => new Uint8Array(buffer));
  };
  const started = performance.now();
  if (t.whole) {
    await post('save', await body(0), { 'x-whole': '1' }).then(answered);
  } else {
    const begin = post('save', new Uint8Array(0), { 'x-save-length': String(total) }).then(answered);
    let next = 0;
    const lane = async () => {
      while (next < bodies.length) {
        const i = next++;
        await post('part', await body(i), { 'x-part-offset': String(ranges[i][0]) }).then(answered);
      }
    };
    await Promise.all([begin, ...Array.from({ length: t.lanes }, lane)]);
  }
  return { ms: performance.now() - started, parts: ranges.length };
}
(async () => {
  for (;;) {
    const t = await (await fetch(IPC + 'next')).json();
    if (t === null) break;
    let result;
    try { result = await trial(t); } catch (e) { result = { error: String(e) }; }
    await post('result', new TextEncoder().encode(JSON.stringify(result)), {});
  }
})();
</script>
"""


def floor_setups(text):
    """The floor's setups: "PARTxLANES:BODY" (parts of PART MiB, LANES at
    once) or "whole:BODY", BODY one of bytes, buffer, blob."""
    setups = []
    for item in text.split(","):
        shape, body = item.strip().split(":")
        assert body in ("bytes", "buffer", "blob", "blob-read"), body
        if shape == "whole":
            setups.append({"whole": True, "part": 0, "lanes": 1, "body": body})
        else:
            part, lanes = shape.split("x")
            setups.append({"whole": False, "part": int(part) * MIB, "lanes": int(lanes), "body": body})
    return setups


class FloorProgram:
    """bench/bytes/floor.c built and started on the bench's display: a bare
    web view posting bytes to a bare handler; `trial` runs one save."""

    def __init__(self, work, guard):
        self.guard = guard
        os.makedirs(work)
        source = os.path.join(HERE, "floor.c")
        binary = os.path.join(work, "floor")
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "webkit2gtk-4.1", "gio-unix-2.0"],
                               check=True, capture_output=True, text=True).stdout.split()
        subprocess.run(["cc", "-O2", "-o", binary, source] + flags, check=True)
        folder = os.path.join(work, "floor-run")
        os.makedirs(folder)
        page = os.path.join(folder, "page.html")
        with open(page, "w") as f:
            f.write(FLOOR_PAGE)
        self.saved = os.path.join(folder, "saved.pdf")
        env = private_env(folder)
        # As the program sets it on a machine without a GPU.
        env.setdefault("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1")
        self.log = open(os.path.join(folder, "stderr"), "w")
        self.proc = subprocess.Popen([binary, page, self.saved], env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=self.log, text=True)

    def trial(self, setup, before, after, size):
        """The page's figures and the handler's for one save; None past the
        guard; {"died": signal} when the program ended under it."""
        import json
        import select
        line = dict(setup, before=before.decode("latin-1"), after=after.decode("latin-1"), size=size)
        try:
            self.proc.stdin.write(json.dumps(line) + "\n")
            self.proc.stdin.flush()
        except BrokenPipeError:
            pass
        ready, _, _ = select.select([self.proc.stdout], [], [], self.guard)
        if not ready:
            return None
        text = self.proc.stdout.readline()
        if not text:
            return {"died": -self.proc.wait()}
        return json.loads(text)

    def alive(self):
        return self.proc.poll() is None

    def cpu(self):
        """Processor ms so far of the program and its web view's processes, by process and thread name."""
        names, out = {}, {}
        for (pid, _, thread), ms in thread_times(tree(self.proc.pid)).items():
            if pid not in names:
                try:
                    with open(f"/proc/{pid}/comm") as f:
                        names[pid] = "floor" if pid == self.proc.pid else f.read().strip()
                except OSError:
                    names[pid] = str(pid)
            key = f"{names[pid]}/{thread}"
            out[key] = out.get(key, 0) + ms
        return out

    def close(self):
        try:
            if self.alive():
                self.proc.stdin.write("\n")
            self.proc.stdin.close()
            self.proc.wait(timeout=30)
        except (OSError, subprocess.TimeoutExpired):
            self.proc.kill()
            self.proc.wait()
        self.log.close()


class FloorTurns:
    """The floor's setups, one save each per turn, each beside its own `dd`;
    taken in turns with the program's own saves when both rows are asked for."""

    def __init__(self, opts, work, emit):
        self.opts, self.work, self.emit = opts, work, emit
        self.started = 0
        self.program = self.start()
        self.figures = {}  # (mib, setup index) -> (page ms, dd ms, handler figures, good, why it failed)

    def start(self):
        """A fresh floor program, its page warmed by one small save."""
        self.started += 1
        program = FloorProgram(os.path.join(self.work, f"floor-{self.started}"), self.opts.guard)
        program.trial({"whole": True, "part": 0, "lanes": 1, "body": "bytes"}, *save_pdf_parts(1024), 1024)
        return program

    def turn(self, mib, before, after, reference):
        program = self.program
        for index, setup in enumerate(self.opts.floor):
            ours, theirs, handler, good, failed = self.figures.setdefault((mib, index), ([], [], [], [True], []))
            if failed:
                continue
            if os.path.exists(program.saved):
                os.unlink(program.saved)
            cpu = program.cpu()
            got = program.trial(setup, before, after, mib * MIB)
            if got and "page" in got:
                got["cpu"] = {k: v - cpu.get(k, 0) for k, v in program.cpu().items()}
            if not got or "page" not in got or "error" in got["page"]:
                failed.append("no answer within the guard" if not got else
                              f"the program died of signal {got['died']}" if "died" in got else got["page"]["error"])
                self.emit(f"  floor {mib} MiB {setup}: {failed[0]}")
                if not program.alive() or not got:
                    program.close()
                    program = self.program = self.start()
                continue
            same = subprocess.run(["cmp", "-s", program.saved, reference]).returncode == 0
            good[0] = good[0] and same and (len(ours) > 0 or tool_ok(program.saved))
            target = os.path.join(self.work, "dd.pdf")
            theirs.append(dd_ms(reference, target))
            os.unlink(target)
            ours.append(got["page"]["ms"])
            handler.append(dict(got["handler"], cpu=got["cpu"]))

    def rows(self, mib):
        rows = []
        for index, setup in enumerate(self.opts.floor):
            ours, theirs, handler, good, failed = self.figures.get((mib, index), ([], [], [], [True], []))
            shape = "one body" if setup["whole"] else f"parts of {setup['part'] // MIB} MiB, {setup['lanes']} at once"
            what = f"the bare wire's save of a {mib} MiB PDF ({shape}, each body {setup['body']})"
            if not ours:
                rows.append((what, "failed: " + (failed[0] if failed else "not run"), "-", "-",
                             f"load average {os.getloadavg()[0]:.1f}"))
                continue
            ratios = [a / b for a, b in zip(ours, theirs)]
            # The threads that spent the most processor time, median over the saves.
            threads = {k for h in handler for k in h["cpu"]}
            spent = sorted(((statistics.median(h["cpu"].get(k, 0) for h in handler), k) for k in threads), reverse=True)
            busiest = ", ".join(f"{k} {ms:.0f}" for ms, k in spent[:6] if ms > 0)
            row = (what, f"{statistics.median(ours):.0f} ms", f"dd conv=fsync {statistics.median(theirs):.0f} ms",
                   f"{min(ratios):.2f}x / {statistics.median(ratios):.2f}x",
                   f"each: {'/'.join(f'{x:.0f}' for x in ours)} ms against dd {'/'.join(f'{x:.0f}' for x in theirs)} ms; "
                   f"handler: first body to last read {'/'.join(str(h['first_to_last_read_us'] // 1000) for h in handler)} ms, "
                   f"of which reading the bodies' streams {'/'.join(str(h['reading_us'] // 1000) for h in handler)} ms, "
                   f"last read to synced {'/'.join(str(h['last_read_to_synced_us'] // 1000) for h in handler)} ms; "
                   f"saved bytes {'identical (cmp), qpdf --check and pdfinfo pass' if good[0] else 'DIFFER or fail a tool'}"
                   f"{'; failed later: ' + failed[0] if failed else ''}; processor ms by thread: {busiest}; "
                   f"load average {os.getloadavg()[0]:.1f}")
            self.emit("ROW " + " | ".join(row))
            rows.append(row)
        return rows

    def close(self):
        self.program.close()


def measure_floor(opts, work, emit):
    rows = []
    floor = FloorTurns(opts, work, emit)
    try:
        for mib in opts.sizes:
            size = mib * MIB
            before, after = save_pdf_parts(size)
            reference = os.path.join(work, "floor-reference.pdf")
            with open(reference, "wb") as f:
                f.write(before + filler(size) + after)
            for n in range(opts.runs):
                floor.turn(mib, before, after, reference)
            rows += floor.rows(mib)
    finally:
        floor.close()
    return rows


def settled(pid, guard=60):
    """Waits until the process's resident memory stops moving (the shell goes
    on growing for a while after the page loads, serving the page's own code),
    so that a row's peak counts only what the row itself adds."""
    seen, steady, start = None, 0, time.monotonic()
    while steady < 3 and time.monotonic() - start < guard:
        now = memory_mib(pid, "VmRSS")
        steady = steady + 1 if seen is not None and abs(now - seen) < 1 else 0
        seen = now
        time.sleep(1)


def measure_refuse(opts, work, emit):
    rows = []
    with ProgramRun("zarvo-bench-refuse-") as run:
        run.save_to("refused.pdf")
        driver = run.start(opts)
        driver.wait_loaded()
        driver.run(PRELUDE + "done(true)")
        shell = driver.program_pid()
        settled(shell)
        size = 3 * (1 << 29)
        for declare in opts.refuse_roads:
            resident = memory_mib(shell, "VmRSS")
            reset_peak(shell)
            if declare == "page":
                made = driver.run("try { window.__save = new Uint8Array(arguments[0]); done(true); } "
                                  "catch (e) { done(String(e)); }", size)
                answer = driver.run(SAVE_CALL, False, opts.part_mib, opts.lanes, 'bytes') if made is True else {"answer": made}
                driver.run("window.__save = null; done(true)")
            else:
                answer = driver.run(BIG_CALL, size, declare == "declared")
            peak = memory_mib(shell, "VmHWM") - resident
            value = answer.get("answer", {})
            text = value.get("value") if isinstance(value, dict) else value
            road = {"page": "the page's save", "declared": "one body to save_file, its length declared",
                    "undeclared": "one body to save_file, its length not declared"}[declare]
            row = (f"a {size / (1 << 30):.1f} GiB file through {road}", f"{answer.get('ms', 0):.0f} ms",
                   f"answer: {text}", "-",
                   f"shell peak over where it stood {peak:.0f} MiB ({resident:.0f} MiB before); "
                   f"nothing written: {not os.path.exists(run.path('refused.pdf'))}; load average {os.getloadavg()[0]:.1f}")
            emit("ROW " + " | ".join(row))
            rows.append(row)
    return rows


# Page-side stall probe: the largest gap between the ticks of a 50 ms timer.
STALL_PROBE = """
if (!window.__stall) {
  window.__stall = { last: performance.now(), worst: 0 };
  setInterval(() => { const now = performance.now(); window.__stall.worst = Math.max(window.__stall.worst, now - window.__stall.last); window.__stall.last = now; }, 50);
}
done(true);
"""

PAINTED = """
const c = document.querySelector('#quillo-page-1 canvas');
if (!c || !c.width) { done(null); return; }
const data = c.getContext('2d').getImageData(0, 0, Math.min(c.width, 64), Math.min(c.height, 64)).data;
let ink = 0;
for (let i = 0; i < data.length; i += 4) if (data[i] < 250 || data[i + 1] < 250) ink++;
// The gap running now counts too: this script can run before the timer's
// tick after a long task (the one that painted the page, often the longest).
done(ink > 0 ? Math.max(window.__stall.worst, performance.now() - window.__stall.last) : null);
"""


class Driver(Session):
    def poll(self, script, *args, timeout=10):
        body = "const done = arguments[arguments.length - 1];\n" + script
        try:
            return self.call("POST", f"/session/{self.session}/execute/async", {"script": body, "args": list(args)},
                             timeout=timeout)
        except Exception:
            return None

    def choose(self, selector, path):
        """Sets the file input to `path` as a person's choice does (WebDriver's file upload)."""
        found = self.call("POST", f"/session/{self.session}/element", {"using": "css selector", "value": selector})
        element = list(found.values())[0]
        self.call("POST", f"/session/{self.session}/element/{element}/value", {"text": path})


def memory_peaks(program, peaks):
    """The peak resident memory (MiB) of the shell, its web and its network processes so far."""
    peaks["shell"] = max(peaks["shell"], memory_mib(program, "VmHWM"))
    peaks["web"] = max([peaks["web"]] + [memory_mib(p, "VmHWM") for p in named(program, "WebKitWebProces")])
    peaks["net"] = max([peaks["net"]] + [memory_mib(p, "VmHWM") for p in named(program, "WebKitNetworkPr")])


def handed_once(opts, work, pdf, index):
    """open_once's figures for the file handed over on the command line. The
    program runs without WebDriver, whose automation cancels the file chooser
    the file comes through: the page's probe (a test hook) tells through the
    shell's timeline when it loaded and when page 1 was painted, with the
    longest gap between the ticks of its 50 ms timer."""
    program = ProbedProgram(opts.program, [pdf], os.path.join(work, f"open-{index}-handed"))
    try:
        peaks = {"shell": 0, "web": 0, "net": 0}
        if program.wait(lambda state: True, 300) is None:
            return None
        loaded = program.states[0][0]
        deadline = time.monotonic() + opts.guard
        painted = None
        while painted is None and time.monotonic() < deadline:
            memory_peaks(program.pid, peaks)
            painted = program.wait(lambda state: state["painted"], 0.1)
        memory_peaks(program.pid, peaks)
        if painted is None:
            return None
        at = next(stamp for stamp, state in program.states if state["painted"])
        reads = sum(1 for _, command in program.calls if command == "read_opened_file")
        if reads:
            print(f"  handed over {index}: read through read_opened_file ({reads} reads)", flush=True)
        return at - loaded, painted["stall"], peaks["shell"], peaks["web"], peaks["net"]
    finally:
        program.close()


def started_empty_once(opts, work, index, span):
    """The program started with no file: the longest stall of its page from
    the page loaded over `span` ms (the handed-over run's time to page 1), the
    part of the handed-over road's stall that is the program's own start. A
    real key press makes the probe tell its state when the span is over."""
    program = ProbedProgram(opts.program, [], os.path.join(work, f"open-{index}-empty"))
    try:
        if program.wait(lambda state: True, 300) is None:
            return None
        time.sleep(span / 1000)
        if not program.press():
            return None
        told = program.wait(lambda state: state["keys"] > 0, 60)
        return told["stall"] if told else None
    finally:
        program.close()


def open_once(opts, work, pdf, index):
    """The file chosen with the Open button: (ms from the choice to page 1
    painted, longest stall ms, shell, web, network peak MiB), or None."""
    folder = os.path.join(work, f"open-{index}-button")
    drv = Driver(opts.driver, opts.program, [], private_env(folder), timeout=300)
    try:
        program = drv.program_pid()
        peaks = {"shell": 0, "web": 0, "net": 0}

        def sample():
            memory_peaks(program, peaks)

        deadline = time.monotonic() + 300
        while drv.poll("done(document.readyState)") != "complete":
            if time.monotonic() > deadline:
                return None
            time.sleep(0.02)
        drv.poll(STALL_PROBE)
        go = """
          if (!document.querySelector('.quillo-reader-app-container > input[type=file]')) {
            history.pushState(null, '', '/view-pdf');
            dispatchEvent(new PopStateEvent('popstate'));
          }
          setTimeout(() => done(!!document.querySelector('.quillo-reader-app-container > input[type=file]')), 200);"""
        while not drv.poll(go):
            if time.monotonic() > deadline:
                return None
        drv.poll("window.__stall.worst = 0; window.__stall.last = performance.now(); done(true)")
        start = time.perf_counter()
        drv.choose(".quillo-reader-app-container > input[type=file]", pdf)
        deadline = time.monotonic() + opts.guard
        stall = None
        while time.monotonic() < deadline:
            sample()
            stall = drv.poll(PAINTED)
            if stall is not None:
                break
            time.sleep(0.1)
        took = (time.perf_counter() - start) * 1000
        sample()
        if stall is None:
            return None
        return took, stall, peaks["shell"], peaks["web"], peaks["net"]
    finally:
        drv.close()


def measure_open(opts, work, emit):
    rows = []
    for mb in opts.open_sizes:
        pdf = os.path.join(work, f"poster-{mb}.pdf")
        poster_pdf(pdf, mb)
        real = os.path.getsize(pdf) / 1e6
        pairs, starts = [], []
        for n in range(opts.runs):
            button = open_once(opts, work, pdf, f"{mb}-{n}")
            handed = handed_once(opts, work, pdf, f"{mb}-{n}")
            if button is None or handed is None:
                emit(f"  {mb} MB: page 1 not reached (button {button}, handed over {handed})")
                continue
            empty = started_empty_once(opts, work, f"{mb}-{n}", handed[0])
            pairs.append((handed, button))
            starts.append(empty)
            emit(f"  {mb} MB run {n + 1}: handed over {handed}, Open button {button}, "
                 f"started with no file: stall {empty} ms")
        if not pairs:
            rows.append((f"open {mb} MB", "never", "-", "-", ""))
            continue

        def med(side, k):
            return statistics.median(p[side][k] for p in pairs)

        ratios = [h[0] / b[0] for h, b in pairs]
        told = [s for s in starts if s is not None]
        row = (f"a {real:.0f} MB PDF handed over: page loaded to page 1 painted",
               f"{med(0, 0):.0f} ms, stall {med(0, 1):.0f} ms, shell {med(0, 2):.0f} / web {med(0, 3):.0f} / "
               f"network {med(0, 4):.0f} MiB",
               f"Open button {med(1, 0):.0f} ms, stall {med(1, 1):.0f} ms, shell {med(1, 2):.0f} / web {med(1, 3):.0f} / "
               f"network {med(1, 4):.0f} MiB",
               f"{min(ratios):.2f}x / {statistics.median(ratios):.2f}x",
               f"stall {med(0, 1) / max(med(1, 1), 1):.2f}x (the program started with no file, over the same "
               f"time: {statistics.median(told) if told else '-'} ms), "
               f"shell {med(0, 2) / med(1, 2):.2f}x, web "
               f"{med(0, 3) / med(1, 3):.2f}x, network {med(0, 4) / max(med(1, 4), 1):.2f}x; "
               f"load average {os.getloadavg()[0]:.1f}")
        emit("ROW " + " | ".join(row))
        rows.append(row)
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "desktop", "zarvo-pdf"))
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--runs", type=int, default=3, help="pairs per row")
    ap.add_argument("--only", default="open,save,refuse", help="comma-separated rows: open, save, phases, dialog, floor, refuse")
    ap.add_argument("--sizes", default="64,512", help="save sizes in MiB")
    ap.add_argument("--refuse-roads", default="page,declared,undeclared",
                    help="refuse rows: page (the page's save), declared, undeclared (one body sent anyway)")
    ap.add_argument("--part-mib", type=int, default=8, help="size of a save's parts (the page's SAVE_PART_BYTES)")
    ap.add_argument("--lanes", type=int, default=3, help="parts on their way at once (the page's SAVE_PART_LANES)")
    ap.add_argument("--source", default="bytes", choices=["bytes", "blob", "blob-parts"],
                    help="what the page saves: its bytes as they stand, a Blob read whole first, or a Blob read a part at a time")
    ap.add_argument("--whole", action="store_true", help="save each file as one request body (the old road)")
    ap.add_argument("--floor", default="8x3:bytes,whole:bytes",
                    help="the floor's setups: PARTxLANES:BODY (parts of PART MiB, LANES at once) or whole:BODY; "
                         "BODY: bytes (a view of the page's bytes), buffer (an ArrayBuffer), blob, blob-read "
                         "(a Blob of the whole read back a part at a time, one read after another, as the page "
                         "reads a tool's result)")
    ap.add_argument("--open-sizes", default="50,250", help="sizes of the handed-over PDFs in MB")
    ap.add_argument("--guard", type=float, default=600, help="seconds after which page 1 counts as never shown")
    opts = ap.parse_args()
    opts.program = os.path.abspath(opts.program)
    opts.only = [r.strip() for r in opts.only.split(",") if r.strip()]
    opts.sizes = [int(s) for s in opts.sizes.split(",")]
    opts.refuse_roads = [r.strip() for r in opts.refuse_roads.split(",") if r.strip()]
    opts.open_sizes = [int(s) for s in opts.open_sizes.split(",")]
    opts.floor = floor_setups(opts.floor)
    xvfb = start_display()
    work = tempfile.mkdtemp(prefix="zarvo-bench-bytes-")
    with open("/proc/loadavg") as f:
        print(f"program {opts.program}; load {f.read().strip()}", flush=True)
    rows = []
    try:
        emit = lambda line: print(line, flush=True)  # noqa: E731
        if "open" in opts.only:
            rows += measure_open(opts, work, emit)
        if "save" in opts.only and "floor" in opts.only:
            floor = FloorTurns(opts, work, emit)
            try:
                rows += measure_save(opts, work, emit, floor)
            finally:
                floor.close()
        elif "save" in opts.only:
            rows += measure_save(opts, work, emit)
        if "phases" in opts.only:
            rows += measure_save_phases(opts, work, emit)
        if "dialog" in opts.only:
            rows += measure_dialog(opts, work, emit)
        if "floor" in opts.only and "save" not in opts.only:
            rows += measure_floor(opts, work, emit)
        if "refuse" in opts.only:
            rows += measure_refuse(opts, work, emit)
    finally:
        xvfb.terminate()
        shutil.rmtree(work, ignore_errors=True)
    print("\n| what | ours | peer | paired ratio (min / median) | notes |")
    print("|---|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
