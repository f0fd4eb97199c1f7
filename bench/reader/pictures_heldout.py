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
import shutil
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


def unfiltered(folder, jpeg, name, box):
    """As viewjpeg, with pdfwrite told to decode the JPEG and write the picture with no filter at all."""
    out = os.path.join(folder, name)
    run("gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", f"--permit-file-read={folder}/", "-sDEVICE=pdfwrite", "-o", out,
        "-dPassThroughJPEGImages=false", "-dEncodeColorImages=false", "-dEncodeGrayImages=false",
        "-dDownsampleColorImages=false", "-dDownsampleGrayImages=false", "-dCompressPages=false",
        f"-dDEVICEWIDTHPOINTS={box[0]}", f"-dDEVICEHEIGHTPOINTS={box[1]}", "-dFIXEDMEDIA", "viewjpeg.ps", "-c",
        f"({jpeg}) viewJPEG")
    return out


def gs_jpeg(folder, name, device, size, drawing):
    """A JPEG written by ghostscript's own JPEG device (ImageMagick's disk limit refuses pictures this large)."""
    out = os.path.join(folder, name)
    run("gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", f"-sDEVICE={device}", "-dJPEGQ=90", "-r500",
        f"-g{size[0]}x{size[1]}", "-o", out, "-c", drawing + " showpage")
    return out


def tiff2pdf(folder, tiff, name, *options):
    out = os.path.join(folder, name)
    run("tiff2pdf", "-m", "0", *options, "-o", out, tiff)
    return out


def im_tiff(folder):
    """ImageMagick's RGB drawing, 121 Mpx, as a Zip TIFF with a predictor: tiff2pdf cannot pass its strips
    through, so it writes the picture with no filter at all (as /CalRGB), a 363 MB PDF."""
    tiff = os.path.join(folder, "rgb.tif")
    run("convert", drawing(folder, "rgb.png", (11000, 11000)), "-compress", "Zip", tiff)
    return tiff2pdf(folder, tiff, "im-tiff2pdf-rgb.pdf")


def progressive_jpeg(folder):
    """ImageMagick's progressive RGB JPEG of 343 MiB (decoded whole, under the 448 MiB limit), by ghostscript's pdfwrite."""
    jpeg = os.path.join(folder, "prog.jpg")
    run("convert", drawing(folder, "rgb2.png", (10000, 12000)), "-interlace", "JPEG", "-quality", "85", jpeg)
    return viewjpeg(folder, jpeg, "gs-progressive-jpeg.pdf", (10000, 12000))


def gray_lzw_tiff(folder):
    """ghostscript's gray drawing at 20000 x 15000 (300 Mpx), LZW TIFF, embedded by tiff2pdf with Flate."""
    tiff = os.path.join(folder, "gray.tif")
    run("gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=tiffgray", "-sCompression=lzw", "-r500",
        "-g20000x15000", "-o", tiff, "-c",
        "0.9 setgray 0 0 2880 2160 rectfill 0.2 setgray 1440 1080 700 0 360 arc fill"
        " 0.5 setgray 200 200 800 500 rectfill 0 setgray 40 setlinewidth 0 0 moveto 2880 2160 lineto stroke showpage")
    return tiff2pdf(folder, tiff, "tiff2pdf-gray-flate.pdf", "-z")


def from_gs_jpeg(write, name, device, size, drawing):
    """Makes `name`.pdf by `write` (viewjpeg or unfiltered) from ghostscript's JPEG of `drawing`."""
    return lambda folder: write(folder, gs_jpeg(folder, name + ".jpg", device, size, drawing), name + ".pdf", size)


# Each held-out file: what it is, and how it is made (in the folder given).
FILES = [
    ("tiff2pdf, RGB with no filter 11000 x 11000 (ImageMagick Zip TIFF with a predictor)", im_tiff),
    ("ghostscript pdfwrite, progressive RGB JPEG 10000 x 12000", progressive_jpeg),
    ("ghostscript pdfwrite, gray JPEG 9000 x 14000 (ghostscript's JPEG)", from_gs_jpeg(
        viewjpeg, "gs-gray-jpeg", "jpeggray", (9000, 14000),
        "0.95 setgray 0 0 1296 2016 rectfill 0.3 setgray 648 1008 500 0 360 arc fill"
        " 0.6 setgray 130 200 300 400 rectfill 0 setgray 20 setlinewidth 0 0 moveto 1296 2016 lineto stroke")),
    ("tiff2pdf gray Flate 20000 x 15000 (ghostscript LZW TIFF)", gray_lzw_tiff),
    # ghostscript's pdfwrite writing pictures with no filter, the producer beside
    # tiff2pdf's: /DeviceRGB above the largest canvas, /DeviceGray above 150 Mpx.
    ("ghostscript pdfwrite, RGB with no filter 13000 x 7000", from_gs_jpeg(
        unfiltered, "gs-rgb-unfiltered", "jpeg", (13000, 7000),
        "0.9 0.8 0.3 setrgbcolor 0 0 1872 1008 rectfill 0.1 0.2 0.7 setrgbcolor 936 504 400 0 360 arc fill"
        " 0.8 0.1 0.1 setrgbcolor 100 100 500 300 rectfill 0 setgray 20 setlinewidth 0 0 moveto 1872 1008 lineto stroke")),
    ("ghostscript pdfwrite, gray with no filter 14000 x 12000", from_gs_jpeg(
        unfiltered, "gs-gray-unfiltered", "jpeggray", (14000, 12000),
        "0.85 setgray 0 0 2016 1728 rectfill 0.25 setgray 1008 864 600 0 360 arc fill"
        " 0.55 setgray 150 150 600 400 rectfill 0 setgray 30 setlinewidth 0 1728 moveto 2016 0 lineto stroke")),
]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", default="WebKitWebDriver")
    ap.add_argument("--seconds", type=float, default=300)
    ap.add_argument("--only", nargs="*", default=[], help="open only the files whose description holds one of these words")
    opts = ap.parse_args()
    opts.program = os.path.abspath(opts.program)
    folder = tempfile.mkdtemp(prefix="zarvo-pictures-heldout-")
    try:
        for k, (what, make) in enumerate(FILES):
            if opts.only and not any(word in what for word in opts.only):
                continue
            pdf = make(folder)
            info = subprocess.run(["pdfimages", "-list", pdf], capture_output=True, text=True).stdout.splitlines()[2:3]
            print(f"{what}: {os.path.getsize(pdf) >> 20} MiB; {' '.join(info[0].split()[3:9]) if info else ''};"
                  f" load {os.getloadavg()[0]:.1f}", flush=True)
            pages_in_reader(opts, folder, pdf, [(what, None)], f"heldout{k}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())
