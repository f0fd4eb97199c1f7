"""A second set of photo composites, from other sources than the program
test's set (app/tests/e2e/removeBackground/composites.py): photographed
objects cut out with their own alpha (the photo stamps of Debian's
tuxpaint-stamps-default: fruit, animals, instruments, tools, vehicles,
plants) laid on photographs (the photo wallpapers of Debian's
plasma-workspace-wallpapers). The object's alpha, placed where it was laid,
is the true mask. The size the model works at inside is chosen on this set,
so that the program test judges it on pictures it was not chosen on.

Hard pictures on purpose: object and background of similar colour (an
orange, ginger, a cello and a tiger on brown autumn leaves, a white peahen
and a grey jet on fog, a dark guineafowl at dusk, a mantis and thyme on
green moss, a bear and a birch in a forest), thin parts (a stethoscope's
tube, a syringe, a railroad sign, a lobster's feelers, a palm's fronds, a
parachute's cords, a birch's twigs), glass (a light bulb) and small objects.

The packages are not installed: `apt-get download` fetches them into a
cache folder and `dpkg -x` unpacks them there (about 250 MB, once).
Each composite is (name, picture PNG, mask PNG); ImageMagick makes them.
"""
import glob
import os
import subprocess

PACKAGES = ("tuxpaint-stamps-default", "plasma-workspace-wallpapers")
STAMPS = "usr/share/tuxpaint/stamps"
WALLPAPERS = "usr/share/wallpapers"

# name, wallpaper, stamp (under the stamps folder), object height / picture height, centre (fractions)
COMPOSITES = (
    ("orange-autumn-leaves", "FallenLeaf", "food/fruit/orange_seville", 0.5, (0.55, 0.5)),
    ("cherries-sunset-boats", "EveningGlow", "food/fruit/Cherry_Stella", 0.55, (0.5, 0.5)),
    ("strawberry-moss", "OneStandsOut", "food/fruit/Strawberry2", 0.5, (0.4, 0.5)),
    ("corn-pier", "BytheWater", "food/vegetables/corn", 0.6, (0.5, 0.55)),
    ("ginger-autumn-leaves", "FallenLeaf", "food/spices/ginger", 0.5, (0.4, 0.55)),
    ("avocado-forest", "Path", "food/fruit/avocado", 0.45, (0.5, 0.6)),
    ("lightbulb-fog", "ColdRipple", "household/Lightbulb", 0.6, (0.6, 0.5)),
    ("cement-mixer-grey", "Grey", "household/tools/cementmixer", 0.6, (0.45, 0.5)),
    ("spade-forest", "Path", "household/tools/spade", 0.8, (0.6, 0.5)),
    ("railroad-sign-sky", "Kite", "town/roadsigns/railroad_crossing", 0.75, (0.4, 0.5)),
    ("daffodil-moss", "OneStandsOut", "plants/flowers/daffodil", 0.55, (0.55, 0.45)),
    ("anemone-sunset-boats", "EveningGlow", "plants/flowers/anemone_red", 0.5, (0.4, 0.4)),
    ("birch-forest", "Path", "plants/trees/birch", 0.8, (0.4, 0.5)),
    ("oak-lake-night", "summer_1am", "plants/trees/holm_oak", 0.6, (0.5, 0.5)),
    ("palm-sky", "Kite", "plants/trees/liberia-palm", 0.7, (0.6, 0.5)),
    ("thyme-moss", "OneStandsOut", "plants/thyme", 0.5, (0.5, 0.6)),
    ("trumpet-dusk-lake", "DarkestHour", "hobbies/music/brass/trumpet", 0.6, (0.5, 0.5)),
    ("stethoscope-grey", "Grey", "medical/stethoscope", 0.6, (0.5, 0.5)),
    ("syringe-small-pier", "BytheWater", "medical/syringe", 0.3, (0.35, 0.4)),
    ("turkey-autumn-leaves", "FallenLeaf", "seasonal/christmas/Roast_turkey", 0.5, (0.5, 0.5)),
    ("paratrooper-sky", "Kite", "military/paratrooper", 0.65, (0.45, 0.45)),
    ("armoured-car-forest", "Path", "military/vehicles/infantry-stryker", 0.6, (0.5, 0.6)),
    ("jet-fog", "ColdRipple", "military/vehicles/f22_raptor", 0.6, (0.5, 0.45)),
    ("guitar-dusk-lake", "DarkestHour", "hobbies/music/string/guitar_electric", 0.75, (0.45, 0.5)),
    ("cello-autumn-leaves", "FallenLeaf", "hobbies/music/string/cello", 0.75, (0.6, 0.5)),
    ("bear-forest", "Path", "animals/mammals/bears/european-bear", 0.55, (0.45, 0.6)),
    ("otter-pier", "BytheWater", "animals/mammals/aquatic/otter", 0.45, (0.55, 0.6)),
    ("tiger-autumn-leaves", "FallenLeaf", "animals/mammals/cats/tiger_sumatran", 0.7, (0.5, 0.55)),
    ("gnu-lake-night", "summer_1am", "animals/mammals/bovines/gnu-stand", 0.55, (0.45, 0.55)),
    ("white-peahen-fog", "ColdRipple", "animals/birds/albino_peahen", 0.6, (0.4, 0.5)),
    ("guineafowl-dusk-lake", "DarkestHour", "animals/birds/helmeted_guineafowl", 0.55, (0.55, 0.55)),
    ("flamingo-sunset-boats", "EveningGlow", "animals/birds/pink_flamingo", 0.7, (0.6, 0.5)),
    ("heron-small-sky", "Kite", "animals/birds/heron_greatblue_flying", 0.3, (0.3, 0.3)),
    ("crowned-crane-grey", "Grey", "animals/birds/crowned_crane", 0.6, (0.55, 0.5)),
    ("lobster-pier", "BytheWater", "animals/fish/lobster", 0.6, (0.5, 0.5)),
    ("mantis-moss", "OneStandsOut", "animals/insects/mantis", 0.55, (0.5, 0.5)),
    ("balloon-small-lake-night", "summer_1am", "vehicles/flight/balloon360", 0.3, (0.7, 0.3)),
    ("fire-engine-grey", "Grey", "vehicles/emergency/firetruck", 0.55, (0.5, 0.6)),
    ("firefighter-small-forest", "Path", "military/fireman240a", 0.3, (0.3, 0.65)),
    ("woodlouse-small-autumn-leaves", "FallenLeaf", "animals/insects/Woodlouse", 0.22, (0.7, 0.3)),
)


def _convert(*args):
    subprocess.run(["convert", *args], check=True)


def unpack(cache):
    """The packages unpacked under `cache` (fetched and unpacked on first use); answers the root folder."""
    root = os.path.join(cache, "root")
    for package in PACKAGES:
        stamp = os.path.join(cache, f"{package}.unpacked")
        if os.path.exists(stamp):
            continue
        os.makedirs(root, exist_ok=True)
        debs = glob.glob(os.path.join(cache, f"{package}_*.deb"))
        if not debs:
            subprocess.run(["apt-get", "download", package], cwd=cache, check=True)
            debs = glob.glob(os.path.join(cache, f"{package}_*.deb"))
        subprocess.run(["dpkg", "-x", debs[0], root], check=True)
        open(stamp, "w").close()
    return root


def make_composite(root, folder, name, wallpaper, stamp, height_share, centre, width=800, height=600):
    """One composite as PNG files in `folder`: the picture (RGB) and its true mask (white on black)."""
    picture, mask = os.path.join(folder, f"{name}.png"), os.path.join(folder, f"{name}-mask.png")
    if os.path.exists(picture) and os.path.exists(mask):
        return picture, mask
    side = max(8, round(height * height_share))
    laid = os.path.join(folder, f"{name}-object.png")
    _convert(os.path.join(root, STAMPS, f"{stamp}.png"), "-trim", "+repage", "-resize", f"{side}x{side}", laid)
    w, h = (int(v) for v in subprocess.run(["identify", "-format", "%w %h", laid], capture_output=True, text=True,
                                           check=True).stdout.split())
    x = min(max(0, round(width * centre[0] - w / 2)), width - w)
    y = min(max(0, round(height * centre[1] - h / 2)), height - h)
    photo = os.path.join(root, WALLPAPERS, wallpaper, "contents", "images", "1920x1080.jpg")
    _convert(photo, "-resize", f"{width}x{height}^", "-gravity", "center", "-extent", f"{width}x{height}", "+gravity",
             laid, "-geometry", f"+{x}+{y}", "-compose", "over", "-composite", "-alpha", "off", "-depth", "8",
             "-define", "png:color-type=2", picture)
    _convert("-size", f"{width}x{height}", "xc:black", "(", laid, "-alpha", "extract", ")", "-geometry", f"+{x}+{y}",
             "-compose", "over", "-composite", "-depth", "8", "-colorspace", "gray", mask)
    os.remove(laid)
    return picture, mask


def make_composites(cache, folder, width=800, height=600):
    """Every composite of the set: a list of (name, picture, mask)."""
    root = unpack(cache)
    os.makedirs(folder, exist_ok=True)
    return [(name, *make_composite(root, folder, name, wallpaper, stamp, share, centre, width, height))
            for name, wallpaper, stamp, share, centre in COMPOSITES]
