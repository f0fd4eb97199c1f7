#!/usr/bin/env python3
"""Held-out pictures for the reader's large-picture road: sizes, packings and
producers the program test does not use (ImageMagick, ghostscript, libtiff's
tiff2pdf; smooth gradients and shapes instead of blocks of colour). Each file
is opened in the real program, its page compared with pdftoppm's drawing
(mean difference per channel) and the web process's peak printed with the
machine's load.

Run: xvfb-run -a -s "-screen 0 1600x1000x24" python3 pictures_heldout.py --program build/desktop/zarvo-pdf
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.join(HERE, "..", "..", "desktop", "tests")
sys.path.insert(0, os.path.join(TESTS, "e2e_support"))
sys.path.insert(0, os.path.join(TESTS, "reader"))
from webdriver_session import exit_code  # noqa: E402
from reader_pictures_e2e import pages_in_reader  # noqa: E402


def run(*args):
    subprocess.run(args, check=True, capture_output=True)


def drawing(folder, name, size, gray=False):
    """A smooth picture with shapes, written by ImageMagick (at most 128 Mpx by its policy)."""
    out = os.path.join(folder, name)
    w, h = size
    run("convert", "-size", f"{w}x{h}", "gradient:navy-gold" if not gray else "gradient:white-gray20",
        "-fill", "crimson" if not gray else "black", "-draw", f"circle {w // 2},{h // 2} {w // 2},{h // 5}",
        "-fill", "seagreen" if not gray else "gray60", "-draw", f"rectangle {w // 10},{h // 10} {w // 3},{h // 3}",
        *(["-colorspace", "Gray"] if gray else []), "-alpha", "off", "-depth", "8", out)
    return out


def viewjpeg(folder, jpeg, name, box):
    """A PDF of one page of `box` points (the picture at 72 dpi) made by ghostscript's pdfwrite from the JPEG (passed through as it is)."""
    out = os.path.join(folder, name)
    run("gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", f"--permit-file-read={folder}/", "-sDEVICE=pdfwrite", "-o", out,
        f"-dDEVICEWIDTHPOINTS={box[0]}", f"-dDEVICEHEIGHTPOINTS={box[1]}", "-dFIXEDMEDIA", "viewjpeg.ps", "-c",
        f"({jpeg}) viewJPEG")
    return out


def files(folder):
    made = []
    path = lambda name: os.path.join(folder, name)
    # ImageMagick's RGB drawing, 121 Mpx, as a Zip TIFF embedded by tiff2pdf (Flate).
    tiff = path("rgb.tif")
    run("convert", drawing(folder, "rgb.png", (11000, 11000)), "-compress", "Zip", tiff)
    run("tiff2pdf", "-m", "0", "-o", path("im-tiff2pdf-rgb-flate.pdf"), tiff)
    made.append(("ImageMagick Zip TIFF by tiff2pdf, RGB Flate 11000 x 11000", path("im-tiff2pdf-rgb-flate.pdf")))
    # ImageMagick's progressive RGB JPEG of 343 MiB (decoded whole, under the 448 MiB limit), by ghostscript's pdfwrite.
    jpeg = path("prog.jpg")
    run("convert", drawing(folder, "rgb2.png", (10000, 12000)), "-interlace", "JPEG", "-quality", "85", jpeg)
    made.append(("ghostscript pdfwrite, progressive RGB JPEG 10000 x 12000", viewjpeg(folder, jpeg, "gs-progressive-jpeg.pdf", (10000, 12000))))
    # ghostscript's pdfwrite of a baseline gray JPEG of 9000 x 14000 written by ghostscript's own JPEG
    # device (ImageMagick's disk limit refuses a gray picture this large).
    gray = path("gray.jpg")
    run("gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=jpeggray", "-dJPEGQ=90", "-r500",
        "-g9000x14000", "-o", gray, "-c",
        "0.95 setgray 0 0 1296 2016 rectfill 0.3 setgray 648 1008 500 0 360 arc fill"
        " 0.6 setgray 130 200 300 400 rectfill 0 setgray 20 setlinewidth 0 0 moveto 1296 2016 lineto stroke showpage")
    made.append(("ghostscript pdfwrite, gray JPEG 9000 x 14000 (ghostscript's JPEG)",
                 viewjpeg(folder, gray, "gs-gray-jpeg.pdf", (9000, 14000))))
    # ghostscript's gray drawing at 20000 x 15000 (300 Mpx), LZW TIFF, embedded by tiff2pdf with Flate.
    tiff = path("gray.tif")
    run("gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=tiffgray", "-sCompression=lzw", "-r500",
        "-g20000x15000", "-o", tiff, "-c",
        "0.9 setgray 0 0 2880 2160 rectfill 0.2 setgray 1440 1080 700 0 360 arc fill"
        " 0.5 setgray 200 200 800 500 rectfill 0 setgray 40 setlinewidth 0 0 moveto 2880 2160 lineto stroke showpage")
    run("tiff2pdf", "-m", "0", "-z", "-o", path("tiff2pdf-gray-flate.pdf"), tiff)
    made.append(("tiff2pdf gray Flate 20000 x 15000 (ghostscript LZW TIFF)", path("tiff2pdf-gray-flate.pdf")))
    return made


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--seconds", type=float, default=300)
    opts = ap.parse_args()
    opts.program = os.path.abspath(opts.program)
    folder = tempfile.mkdtemp(prefix="zarvo-pictures-heldout-")
    for k, (what, pdf) in enumerate(files(folder)):
        info = subprocess.run(["pdfimages", "-list", pdf], capture_output=True, text=True).stdout.splitlines()[2:3]
        print(f"{what}: {os.path.getsize(pdf) >> 20} MiB; {' '.join(info[0].split()[3:9]) if info else ''}; load {os.getloadavg()[0]:.1f}", flush=True)
        pages_in_reader(opts, folder, pdf, [(what, None)], f"heldout{k}")
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
