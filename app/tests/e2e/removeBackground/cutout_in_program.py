#!/usr/bin/env python3
"""Removes a background in the real program (a test build) through
WebKitWebDriver under a display, with no network: the tiny test model is put
into the model cache under the program's own model address, so the runtime's
CPU build makes its session from it in the system web view. A red and blue
picture comes out red where it was red and transparent where it was blue, and
the saved PNG keeps the picture's size.

Run: xvfb-run -a python3 cutout_in_program.py --program zarvo-pdf \
       --driver WebKitWebDriver --app app
"""
import base64
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "..", "desktop", "tests", "e2e_support"))
from webdriver_session import ProgramRun, check, exit_code, program_options, wait_file  # noqa: E402


SEED_CACHE = """
const [data, url, name] = arguments;
const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
const cache = await caches.open(name);
await cache.put(url, new Response(bytes, { headers: { 'content-type': 'application/octet-stream' } }));
done((await cache.keys()).map((r) => r.url));
"""

OPEN_TOOL = """
const link = document.querySelector('a[href="/remove-background"]');
if (link && location.pathname !== '/remove-background') link.click();
done(location.pathname === '/remove-background' && document.querySelector('.dropzone-container') ? true : null);
"""

GIVE_PICTURE = """
const canvas = Object.assign(document.createElement('canvas'), { width: 400, height: 100 });
const context = canvas.getContext('2d');
context.fillStyle = '#ff0000'; context.fillRect(0, 0, 200, 100);
context.fillStyle = '#0000ff'; context.fillRect(200, 0, 200, 100);
const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
const transfer = new DataTransfer();
transfer.items.add(new File([blob], 'flag.png', { type: 'image/png' }));
const input = document.querySelector('.dropzone-container input[type=file]');
input.files = transfer.files;
input.dispatchEvent(new Event('change', { bubbles: true }));
done(true);
"""

RESULT = """
const alert = document.querySelector('.status-alert');
const img = document.querySelector('.cutout-preview img');
if (alert) { done({ error: alert.textContent }); } else if (!img || !img.complete || !img.naturalWidth) { done(null); } else {
  const canvas = Object.assign(document.createElement('canvas'), { width: img.naturalWidth, height: img.naturalHeight });
  const context = canvas.getContext('2d');
  context.drawImage(img, 0, 0);
  const at = (x, y) => Array.from(context.getImageData(x, y, 1, 1).data);
  done({ width: canvas.width, height: canvas.height, red: at(50, 50), blue: at(350, 50) });
}
"""

DOWNLOAD = """
const button = document.querySelector('.tool-bottom-actions .btn-primary');
if (!button) { done(null); } else { button.click(); done(true); }
"""


def model_address(app):
    """The program's model address and cache name, read from its sources."""
    with open(os.path.join(app, "src/utils/downloadHost.ts")) as f:
        origin = re.search(r"RELEASE_DOWNLOAD_ORIGIN = '([^']+)'", f.read()).group(1)
    with open(os.path.join(app, "src/tools/removeBackground/segmentationModel.ts")) as f:
        digest = re.search(r"MODEL_SHA256 = '([0-9a-fA-F]{64})'", f.read()).group(1).lower()
    tag = digest[:8]
    return f"{origin}/models/birefnet-lite-512-fp16-{tag}.onnx", f"zarvo-bg-model-{tag}"


def main():
    opts = program_options("--app")
    app = os.path.abspath(opts.app)

    url, cache = model_address(app)
    with ProgramRun("zarvo-cutout-native-") as program:
        saved = program.save_to("cut.png")
        model = program.path("tiny.onnx")
        subprocess.run(["node", os.path.join(app, "scripts/tiny-segmentation-model.mjs"), model], check=True)
        with open(model, "rb") as f:
            data = base64.b64encode(f.read()).decode("ascii")
        driver = program.start(opts, [], program.folder)
        driver.wait_loaded()
        keys = driver.run(SEED_CACHE, data, url, cache)
        check(keys == [url], f"the model cache takes the model under its https address ({keys})")
        check(driver.wait_for(OPEN_TOOL, timeout=30) is True, "the screen opens from the sidebar")
        driver.run(GIVE_PICTURE)
        result = driver.wait_for(RESULT, timeout=120)
        check(result is not None and "error" not in result, f"the background is removed ({result})")
        if result and "error" not in result:
            check([result["width"], result["height"]] == [400, 100], "the cut-out keeps the picture's size")
            check(result["red"] == [255, 0, 0, 255], f"red stays opaque ({result['red']})")
            check(result["blue"][3] == 0, f"blue becomes transparent ({result['blue']})")
            driver.run(DOWNLOAD)
            wait_file(saved)
            size = subprocess.run(["identify", "-format", "%m %w %h", saved], capture_output=True, text=True).stdout
            check(size == "PNG 400 100", f"the saved file is a 400 x 100 PNG ({size})")
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
