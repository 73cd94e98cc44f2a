#!/usr/bin/env python3
"""Draws Tarvelin's icon and writes it three times: resources/tarvelin.png,
resources/tarvelin.svg and, for Windows, resources/tarvelin.ico (16, 32, 48
and 256 pixels). With --web FOLDER it writes the web page's icons instead, at
build time: FOLDER/tarvelin-32.png (the same bytes as resources/tarvelin.png),
tarvelin-192.png and tarvelin-512.png, each grid square 6 and 16 pixels wide.

The picture is a small pocket calculator seen from the front: a dark grey box
with a black outline, lit along its left edge, a blue display band across its
upper part and, below it, a white keypad panel with two rows of five dark keys.
Everything outside the box is transparent.

The picture is a list of rectangles on a 32 x 32 grid, painted in order, so the
bitmap and the scalable copy cannot drift apart. The PNG is 8-bit indexed (one
palette entry per colour, index 0 the transparent background) and the SVG has
one <rect> per rectangle with crisp edges. Nothing depends on the clock or the
machine, so running it again rewrites both files byte for byte. Run from
anywhere:  python3 tools/draw_icon.py [--web FOLDER]
"""

import argparse
import os
import struct
import zlib

SIZE = 32

# Only its alpha (0, from tRNS) matters; the RGB is what viewers that ignore
# transparency will show.
BACKGROUND = (0, 0, 0)
OUTLINE = (0, 0, 0)
BODY = (72, 72, 76)
EDGE_LIGHT = (150, 150, 156)
DISPLAY = (40, 96, 210)
PANEL = (255, 255, 255)
KEY = (40, 40, 44)

KEY_SIZE = 3
KEY_COLUMNS = (7, 11, 15, 19, 23)
KEY_ROWS = (15, 20)

# (x, y, width, height, colour), painted first to last.
RECTANGLES = [
    (2, 2, 28, 28, OUTLINE),
    (3, 3, 26, 26, BODY),
    (3, 3, 2, 26, EDGE_LIGHT),
    (6, 5, 21, 5, DISPLAY),
    (6, 12, 21, 14, PANEL),
] + [(x, y, KEY_SIZE, KEY_SIZE, KEY) for y in KEY_ROWS for x in KEY_COLUMNS]


def palette_of(rectangles):
    """Index 0 is the background; each colour then gets the next index in the
    order it is first painted, so the palette never changes unless the
    picture does. The background's RGB is black like the outline, so lookups
    must skip index 0 or the outline would turn transparent."""
    palette = [BACKGROUND]
    for *_, colour in rectangles:
        if colour not in palette[1:]:
            palette.append(colour)
    if len(palette) > 256:
        raise ValueError("more than 256 colours")
    return palette


def scaled(start, length, size):
    """A rectangle's edges on a grid of size pixels: [first, last)."""
    first = start * size // SIZE
    last = max((start + length) * size // SIZE, first + 1)
    return first, last


def rasterize(rectangles, palette, size=SIZE):
    """Returns size rows of size palette indices."""
    rows = [[0] * size for _ in range(size)]
    for x, y, w, h, colour in rectangles:
        if x < 0 or y < 0 or w <= 0 or h <= 0 or x + w > SIZE or y + h > SIZE:
            raise ValueError(f"rectangle {(x, y, w, h)} leaves the grid")
        index = palette.index(colour, 1)
        x0, x1 = scaled(x, w, size)
        y0, y1 = scaled(y, h, size)
        for row in rows[y0:y1]:
            row[x0:x1] = [index] * (x1 - x0)
    return rows


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png_bytes(rows, palette):
    height, width = len(rows), len(rows[0])
    # Bit depth 8, colour type 3 (indexed), default compression, filter and
    # no interlacing.
    header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
    plte = b"".join(bytes(colour) for colour in palette)
    # Entries past the end of tRNS are opaque, so one byte is enough to make
    # the background index the only transparent one.
    trns = b"\x00"
    # Filter type 0 on every scanline keeps the output simple and stable.
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", header)
            + png_chunk(b"PLTE", plte)
            + png_chunk(b"tRNS", trns)
            + png_chunk(b"IDAT", zlib.compress(raw, 9))
            + png_chunk(b"IEND", b""))


def dib_bytes(rows, palette):
    """An icon image in the device-independent bitmap form every Windows
    reads: a header of twice the height (the colour rows, then the mask), a
    256-entry palette, the rows bottom-up, then the 1-bit transparency mask
    (1 where the background shows through). Rows are padded to 4 bytes."""
    size = len(rows)
    colour_stride = (size + 3) // 4 * 4
    mask_stride = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 8, 0,
                         (colour_stride + mask_stride) * size, 0, 0, 256, 0)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    table += b"\x00" * (4 * (256 - len(palette)))
    colours = b"".join(bytes(row) + b"\x00" * (colour_stride - size)
                       for row in reversed(rows))
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, index in enumerate(row):
            if index == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + table + colours + mask


def ico_bytes(rectangles, palette, sizes=(16, 32, 48, 256)):
    """The icon file: bitmaps up to 48 pixels, and the 256-pixel picture as
    PNG, as Windows expects of a picture that large."""
    images = []
    for size in sizes:
        rows = rasterize(rectangles, palette, size)
        images.append(png_bytes(rows, palette) if size >= 256 else dib_bytes(rows, palette))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for size, image in zip(sizes, images):
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 8,
                               len(image), offset)
        offset += len(image)
    return directory + entries + b"".join(images)


def svg_text(rectangles):
    lines = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}"'
        f' viewBox="0 0 {SIZE} {SIZE}" shape-rendering="crispEdges">',
    ]
    for x, y, w, h, (r, g, b) in rectangles:
        lines.append(f'  <rect x="{x}" y="{y}" width="{w}" height="{h}"'
                     f' fill="#{r:02x}{g:02x}{b:02x}"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


# The web page's icons: the caption bar's and the favicon, and the two sizes
# an installed web app needs. Both large sizes are whole multiples of the grid,
# so every rectangle keeps its proportions exactly and its edges sharp.
WEB_SIZES = (32, 192, 512)


def write_web_icons(folder, rectangles=RECTANGLES):
    os.makedirs(folder, exist_ok=True)
    palette = palette_of(rectangles)
    for size in WEB_SIZES:
        if size % SIZE:
            raise ValueError(f"{size} pixels is not a whole multiple of the {SIZE}-pixel grid")
        with open(os.path.join(folder, f"tarvelin-{size}.png"), "wb") as out:
            out.write(png_bytes(rasterize(rectangles, palette, size), palette))


def main():
    parser = argparse.ArgumentParser(description="Draws Tarvelin's icon.")
    parser.add_argument("--web", metavar="FOLDER",
                        help="write the web page's icons into FOLDER instead of resources/")
    args = parser.parse_args()
    if args.web:
        write_web_icons(args.web)
        return
    resources = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                             os.pardir, "resources")
    os.makedirs(resources, exist_ok=True)
    palette = palette_of(RECTANGLES)
    with open(os.path.join(resources, "tarvelin.png"), "wb") as out:
        out.write(png_bytes(rasterize(RECTANGLES, palette), palette))
    with open(os.path.join(resources, "tarvelin.ico"), "wb") as out:
        out.write(ico_bytes(RECTANGLES, palette))
    with open(os.path.join(resources, "tarvelin.svg"), "w",
              encoding="utf-8", newline="\n") as out:
        out.write(svg_text(RECTANGLES))


if __name__ == "__main__":
    main()
