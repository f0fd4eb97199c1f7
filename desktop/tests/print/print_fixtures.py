"""PDFs that the print tests and the print bench make: detailed drawings with
text (charts, maps and plans hold thousands of strokes), a scan, and a picture
bomb. Each writes a small file in a moment."""
import random
import subprocess
import zlib


def write_pdf(path, pages, fonts=True):
    """A PDF of the given pages, each (width, height, content bytes, {name: image object bytes})."""
    objects = {1: b"<< /Type /Catalog /Pages 2 0 R >>", 3: b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}
    kids = []
    number = 4
    for width, height, content, images in pages:
        page, stream = number, number + 1
        number += 2
        xobjects = []
        for name, image in images.items():
            objects[number] = image
            xobjects.append(b"/%s %d 0 R" % (name.encode(), number))
            number += 1
        resources = b"<< /Font << /F1 3 0 R >> /XObject << %s >> >>" % b" ".join(xobjects)
        objects[page] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Resources %s /Contents %d 0 R >>"
                         % (width, height, resources, stream))
        objects[stream] = b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content)
        kids.append(b"%d 0 R" % page)
    objects[2] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(kids), len(kids))
    out = bytearray(b"%PDF-1.7\n")
    offsets = {}
    for n in sorted(objects):
        offsets[n] = len(out)
        out += b"%d 0 obj\n%s\nendobj\n" % (n, objects[n])
    xref = len(out)
    size = max(objects) + 1
    out += b"xref\n0 %d\n0000000000 65535 f \n" % size
    out += b"".join(b"%010d 00000 n \n" % offsets[n] for n in range(1, size))
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (size, xref)
    with open(path, "wb") as f:
        f.write(out)


def drawing_page(strokes, title, seed=1):
    """An A4 page like a map or a plan: `strokes` coloured curves and lines
    across it, a label "p<i>" at every fiftieth stroke (on a grid below the
    title, up to 400 of them), and the title on top."""
    r = random.Random(seed)
    ops = [b"0.4 w"]
    for i in range(strokes):
        x, y = r.uniform(20, 575), r.uniform(20, 822)
        ops.append(b"%.2f %.2f %.2f RG" % (r.random(), r.random(), r.random()))
        if i % 2:
            ops.append(b"%.1f %.1f m %.1f %.1f %.1f %.1f %.1f %.1f c S" % (
                x, y, x + r.uniform(-60, 60), y + r.uniform(-60, 60), x + r.uniform(-60, 60),
                y + r.uniform(-60, 60), x + r.uniform(-60, 60), y + r.uniform(-60, 60)))
        else:
            ops.append(b"%.1f %.1f m %.1f %.1f l S" % (x, y, x + r.uniform(-40, 40), y + r.uniform(-40, 40)))
        if i % 50 == 0:
            k = i // 50
            ops.append(b"BT /F1 5 Tf %d %d Td (p%d) Tj ET" % (30 + k % 20 * 27, 40 + k // 20 % 20 * 35, i))
    ops.append(b"0 g BT /F1 22 Tf 60 790 Td (%s) Tj ET" % title.encode())
    return (595, 842, b"\n".join(ops), {})


def drawings_pdf(path, counts):
    """One page per stroke count, titled "Drawing of <count> strokes"."""
    write_pdf(path, [drawing_page(n, f"Drawing of {n} strokes", seed=n) for n in counts])


def scan_pdf(path, jpeg, width=7016, height=9921):
    """An A3 page holding one 600 dpi scan (a JPEG made with ImageMagick) and a line of text."""
    subprocess.run(["convert", "-size", f"{width}x{height}", "gradient:white-navy", "-quality", "85", jpeg],
                   check=True, capture_output=True)
    with open(jpeg, "rb") as f:
        data = f.read()
    image = (b"<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceRGB /BitsPerComponent 8"
             b" /Filter /DCTDecode /Length %d >>\nstream\n" % (width, height, len(data)) + data + b"\nendstream")
    content = b"q 842 0 0 1191 0 0 cm /Im0 Do Q 0 g BT /F1 20 Tf 40 40 Td (Scanned page) Tj ET"
    write_pdf(path, [(842, 1191, content, {"Im0": image})])


def picture_bomb(path, pages=5, side=40000):
    """A PDF of `pages` A4 pages, each drawing its own side x side grey picture
    of zeros (Flate-compressed: a few MB in all)."""
    deflate = zlib.compressobj(9)
    band = bytes(side * 256)
    parts = []
    for start in range(0, side, 256):
        parts.append(deflate.compress(band[: side * min(256, side - start)]))
    parts.append(deflate.flush())
    data = b"".join(parts)
    image = (b"<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceGray"
             b" /BitsPerComponent 8 /Filter /FlateDecode /Length %d >>\nstream\n" % (side, side, len(data))
             + data + b"\nendstream")
    write_pdf(path, [(595, 842, b"q 595 0 0 842 0 0 cm /Im0 Do Q", {"Im0": image}) for _ in range(pages)])
