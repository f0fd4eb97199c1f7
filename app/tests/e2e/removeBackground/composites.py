"""Photo composites with a known foreground, for judging background removal:
real photos (the nature wallpapers of Debian's mate-backgrounds) with real
objects that have an alpha channel laid over them (the 512-pixel device
icons of Debian's adwaita-icon-theme). The object's alpha, placed where the
object was laid, is the true mask.

The set has hard pictures on purpose: busy backgrounds (grass, rain drops,
flowers), object and background of similar colour (a white mouse and
light headphones on light wood, an orange floppy on orange petals),
thin parts (a headset's boom, a pen, the band of headphones) and small
objects.

Left out: an object laid beside the large red flower in focus of the Garden
photo. The model takes the flower for the foreground at every size it can
work at, 1024 included (intersection over union 0.10-0.25), so such a
picture says nothing about the choice of size.

Each composite is (name, picture PNG, mask PNG); ImageMagick makes them.
"""
import os
import subprocess

BACKGROUNDS = "/usr/share/backgrounds/mate/nature"
OBJECTS = "/usr/share/icons/Adwaita/512x512/devices"
PACKAGES = "mate-backgrounds adwaita-icon-theme"

# name, background photo, object, object height / picture height, centre (fractions of the picture)
COMPOSITES = (
    ("gamepad-dune", "Dune", "input-gaming", 0.55, (0.45, 0.6)),
    ("headphones-wood", "Wood", "audio-headphones", 0.6, (0.55, 0.5)),
    ("headphones-red-flowers", "FreshFlower", "audio-headphones", 0.55, (0.5, 0.5)),
    ("mouse-wood", "Wood", "input-mouse", 0.55, (0.35, 0.5)),
    ("headset-grass", "GreenMeadow", "audio-headset", 0.6, (0.5, 0.5)),
    ("tablet-raindrops", "RainDrops", "input-tablet", 0.55, (0.6, 0.45)),
    ("floppy-orange-petals", "YellowFlower", "media-floppy", 0.5, (0.4, 0.45)),
    ("webcam-small-grass", "GreenMeadow", "camera-web", 0.18, (0.7, 0.3)),
    ("memory-card-small-leaf", "Blinds", "media-flash", 0.16, (0.3, 0.7)),
    ("phone-leaf", "Blinds", "phone", 0.6, (0.5, 0.5)),
    ("keyboard-storm", "Storm", "input-keyboard", 0.45, (0.5, 0.6)),
    ("printer-dandelion", "TwoWings", "printer", 0.5, (0.35, 0.55)),
    ("harddisk-wood", "Wood", "drive-harddisk", 0.5, (0.6, 0.45)),
    ("microphone-small-storm", "Storm", "audio-microphone", 0.22, (0.75, 0.35)),
    ("headset-red-petals", "FreshFlower", "audio-headset", 0.6, (0.6, 0.55)),
    ("gamepad-small-dune", "Dune", "input-gaming", 0.25, (0.3, 0.7)),
)


def _convert(*args):
    subprocess.run(["convert", *args], check=True)


def missing_sources():
    """The source files that are not installed (scripts/setup installs them)."""
    wanted = {os.path.join(BACKGROUNDS, f"{bg}.jpg") for _, bg, _, _, _ in COMPOSITES}
    wanted |= {os.path.join(OBJECTS, f"{obj}.png") for _, _, obj, _, _ in COMPOSITES}
    return sorted(path for path in wanted if not os.path.exists(path))


def make_composite(folder, name, background, obj, height_share, centre, width=800, height=600):
    """One composite as PNG files in `folder`: the picture (RGB) and its true mask (white on black)."""
    picture, mask = os.path.join(folder, f"{name}.png"), os.path.join(folder, f"{name}-mask.png")
    if os.path.exists(picture) and os.path.exists(mask):
        return picture, mask
    side = max(8, round(height * height_share))
    x = round(width * centre[0] - side / 2)
    y = round(height * centre[1] - side / 2)
    laid = os.path.join(folder, f"{name}-object.png")
    _convert(os.path.join(OBJECTS, f"{obj}.png"), "-resize", f"{side}x{side}", laid)
    _convert(os.path.join(BACKGROUNDS, f"{background}.jpg"), "-resize", f"{width}x{height}^", "-gravity", "center",
             "-extent", f"{width}x{height}", "+gravity", laid, "-geometry", f"+{x}+{y}", "-compose", "over",
             "-composite", "-alpha", "off", "-depth", "8", "-define", "png:color-type=2", picture)
    _convert("-size", f"{width}x{height}", "xc:black", "(", laid, "-alpha", "extract", ")", "-geometry", f"+{x}+{y}",
             "-compose", "over", "-composite", "-depth", "8", "-colorspace", "gray", mask)
    os.remove(laid)
    return picture, mask


def make_composites(folder, width=800, height=600):
    """Every composite of the set: a list of (name, picture, mask)."""
    os.makedirs(folder, exist_ok=True)
    return [(name, *make_composite(folder, name, bg, obj, share, centre, width, height))
            for name, bg, obj, share, centre in COMPOSITES]


def gray(path, channel, size=None):
    """The 8-bit values of one channel ("alpha" or "gray") of a picture, squeezed to size x size when given."""
    args = ["-alpha", "extract"] if channel == "alpha" else ["-colorspace", "gray"]
    if size:
        args += ["-resize", f"{size}x{size}!"]
    return subprocess.run(["convert", path, *args, "-depth", "8", "gray:-"], capture_output=True, check=True).stdout


def iou(alpha, mask):
    """Intersection over union of two masks, each value counted as inside from 128 up."""
    both = either = 0
    for a, m in zip(alpha, mask):
        inside, truth = a >= 128, m >= 128
        both += inside and truth
        either += inside or truth
    return both / either if either else 0.0
