#!/usr/bin/env python3
"""Checks the web site's static files as the build made them:

- each font is WOFF 2.0 and maps exactly the characters of Windows-1252 that
  its source font has, holds no glyph beyond them (and .notdef and the parts
  of composite glyphs), and keeps the source's advance widths, vertical
  metrics and kerning; a font whose licence reserves a name no longer goes by
  it; its licence text lies beside it;
- the icons are the 32-pixel picture of resources/, scaled up crisply;
- the manifest parses and names the program, the page and icons that exist
  at the sizes it states, with a 192 and a 512 pixel one for installing;
- the service worker caches exactly the site's files (and "./"), under a
  cache name that carries the digest of their contents as they are now;
- every address in the site's HTML and CSS is a file of the site, and the
  HTML has no inline script or style, which the page's policy would block;
- or, with --zip, that the zip (built first with --build) holds exactly the
  site's files at its root, byte for byte, dated the release's day and no more.

  site_check.py --site DIR --font PATH=SOURCE... [--reserved-name PATH=NAME...]
                --icon RESOURCES_PNG
  site_check.py --site DIR --zip ZIP --build BUILD_DIR [--cmake CMAKE]
                [--release-date YYYY-MM-DD]
"""

import argparse
import json
import os
import re
import struct
import subprocess
import sys
import zipfile
import zlib

from fontTools.ttLib import TTFont

# The site's file list and the digest that names the worker's cache, as the
# build writes them (tools/site_worker.py).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "tools"))
from site_worker import digest, site_files  # noqa: E402


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def expect(self, condition, what, detail=""):
        if condition:
            self.passed += 1
        else:
            self.failed += 1
            print(f"FAILED: {what}" + (f": {detail}" if detail else ""))
        return condition


# ---------------------------------------------------------------- fonts

def cp1252_printable():
    """Code page 1252's characters from the space up: the bytes 0x20-0x7E and
    0x80-0xFF that it assigns (it leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D)."""
    result = set()
    for byte in range(0x20, 0x100):
        if byte == 0x7F:
            continue
        try:
            result.add(ord(bytes([byte]).decode("cp1252")))
        except UnicodeDecodeError:
            pass
    return result


def kerning(font):
    """A function (left glyph, right glyph) -> the horizontal advance change
    that the GPOS 'kern' feature gives the pair, as a shaper applies it: in
    each lookup, the first subtable that takes the pair; the lookups add."""
    if "GPOS" not in font:
        return lambda left, right: 0
    table = font["GPOS"].table
    indices = set()
    for record in table.FeatureList.FeatureRecord:
        if record.FeatureTag == "kern":
            indices.update(record.Feature.LookupListIndex)
    lookups = []
    for index in sorted(indices):
        lookup = table.LookupList.Lookup[index]
        subtables = []
        for subtable in lookup.SubTable:
            if lookup.LookupType == 9:
                subtable = subtable.ExtSubTable
            if subtable.LookupType != 2:
                continue
            coverage = {glyph: i for i, glyph in enumerate(subtable.Coverage.glyphs)}
            if subtable.Format == 1:
                pairs = {}
                for glyph, i in coverage.items():
                    for record in subtable.PairSet[i].PairValueRecord:
                        value = getattr(record.Value1, "XAdvance", 0) if record.Value1 else 0
                        pairs[(glyph, record.SecondGlyph)] = value or 0
                subtables.append(("pairs", coverage, pairs))
            else:
                subtables.append(("classes", coverage, subtable))
        lookups.append(subtables)

    def value(left, right):
        total = 0
        for subtables in lookups:
            for kind, coverage, data in subtables:
                if left not in coverage:
                    continue
                if kind == "pairs":
                    if (left, right) not in data:
                        continue
                    total += data[(left, right)]
                    break
                first = data.ClassDef1.classDefs.get(left, 0) if data.ClassDef1 else 0
                second = data.ClassDef2.classDefs.get(right, 0) if data.ClassDef2 else 0
                record = data.Class1Record[first].Class2Record[second].Value1
                total += (getattr(record, "XAdvance", 0) or 0) if record else 0
                break
        return total
    return value


def check_font(checks, site, path, source_path, reserved):
    name = path
    try:
        font = TTFont(os.path.join(site, path))
    except Exception as error:  # any reason it cannot be read fails the check
        checks.expect(False, f"{name} opens", repr(error))
        return
    source = TTFont(source_path)
    checks.expect(font.flavor == "woff2", f"{name} is WOFF 2.0", f"flavour {font.flavor!r}")

    cmap = font.getBestCmap()
    source_cmap = source.getBestCmap()
    wanted = cp1252_printable() & set(source_cmap)
    missing = sorted(wanted - set(cmap))
    extra = sorted(set(cmap) - wanted)
    checks.expect(not missing, f"{name} maps every Windows-1252 character of its source",
                  "missing " + " ".join(f"U+{c:04X}" for c in missing))
    checks.expect(not extra, f"{name} maps nothing beyond Windows-1252",
                  "extra " + " ".join(f"U+{c:04X}" for c in extra[:20]))
    lacking = sorted(cp1252_printable() - set(source_cmap))
    if lacking:
        print(f"note: {os.path.basename(source_path)} has no glyph for "
              + " ".join(f"U+{c:04X}" for c in lacking) + " (the browser takes another font for them)")

    # Glyphs: .notdef, the mapped ones, and what composite glyphs are made of.
    allowed = {".notdef"} | set(cmap.values())
    if "glyf" in font:
        glyf = font["glyf"]
        pending = list(allowed)
        while pending:
            glyph = glyf[pending.pop()] if pending[-1] in glyf else None
            if glyph is not None and glyph.isComposite():
                for component in glyph.components:
                    if component.glyphName not in allowed:
                        allowed.add(component.glyphName)
                        pending.append(component.glyphName)
    unused = [g for g in font.getGlyphOrder() if g not in allowed]
    checks.expect(not unused, f"{name} holds no glyph beyond its characters",
                  f"{len(unused)} more: {' '.join(unused[:10])}")

    # Metrics: every kept character as wide as in the source, the same lines.
    widths = font["hmtx"].metrics
    source_widths = source["hmtx"].metrics
    wrong = [f"U+{c:04X} {widths[cmap[c]][0]} != {source_widths[source_cmap[c]][0]}"
             for c in sorted(cmap) if c in source_cmap
             and widths[cmap[c]][0] != source_widths[source_cmap[c]][0]]
    checks.expect(not wrong, f"{name} keeps its source's advance widths", "; ".join(wrong[:10]))
    fields = [("head", "unitsPerEm"), ("hhea", "ascent"), ("hhea", "descent"),
              ("hhea", "lineGap"), ("OS/2", "sTypoAscender"), ("OS/2", "sTypoDescender"),
              ("OS/2", "sTypoLineGap"), ("OS/2", "usWinAscent"), ("OS/2", "usWinDescent"),
              ("OS/2", "fsSelection")]
    wrong = [f"{t}.{f} {getattr(font[t], f)} != {getattr(source[t], f)}"
             for t, f in fields if getattr(font[t], f) != getattr(source[t], f)]
    checks.expect(not wrong, f"{name} keeps its source's vertical metrics", "; ".join(wrong))

    # Kerning: every pair of kept characters moves as in the source.
    kern = kerning(font)
    source_kern = kerning(source)
    chars = sorted(set(cmap) & set(source_cmap))
    wrong = []
    kerned = 0
    for left in chars:
        for right in chars:
            got = kern(cmap[left], cmap[right])
            want = source_kern(source_cmap[left], source_cmap[right])
            kerned += want != 0
            if got != want:
                wrong.append(f"{chr(left)}{chr(right)} {got} != {want}")
    checks.expect(kerned > 0, f"{name}'s source kerns some pair (the comparison means something)")
    checks.expect(not wrong, f"{name} kerns every pair as its source does",
                  f"{len(wrong)} pairs differ: " + "; ".join(wrong[:10]))

    if reserved:
        shown = [record.toUnicode() for record in font["name"].names
                 if record.nameID in (1, 3, 4, 6, 16, 17, 18, 21, 22)]
        if "CFF " in font:
            shown += list(font["CFF "].cff.fontNames)
        using = [text for text in shown if reserved.lower() in text.lower()]
        checks.expect(not using, f"{name} does not go by the reserved name {reserved}",
                      "; ".join(sorted(set(using))))

    licence = os.path.join(site, os.path.splitext(path)[0] + ".txt")
    text = open(licence, encoding="utf-8").read() if os.path.isfile(licence) else ""
    checks.expect("SIL OPEN FONT LICENSE Version 1.1" in text and re.search(r"(?im)^.*copyright.*\d{4}", text),
                  f"{name}'s licence text (SIL OFL 1.1 and its copyright lines) is beside it",
                  "no such file" if not text else "not the licence with its copyright lines")


# ---------------------------------------------------------------- icons

def png_pixels(path):
    """(width, height, rows of RGBA tuples) of an 8-bit PNG, indexed or RGB(A)."""
    with open(path, "rb") as stream:
        data = stream.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    position, chunks, idat = 8, {}, b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IDAT":
            idat += body
        else:
            chunks[kind] = body
        position += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    channels = {3: 1, 2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour}, interlace {interlace}")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(line)
        previous = line
    if colour == 3:
        palette = chunks[b"PLTE"]
        alpha = chunks.get(b"tRNS", b"")
        colours = [tuple(palette[i * 3:i * 3 + 3]) + ((alpha[i] if i < len(alpha) else 255),)
                   for i in range(len(palette) // 3)]
        return width, height, [[colours[i] for i in row] for row in rows]
    pixels = []
    for row in rows:
        line = [tuple(row[x * channels:(x + 1) * channels]) for x in range(width)]
        pixels.append([p if channels == 4 else p + (255,) for p in line])
    return width, height, pixels


def same_picture(small, large, factor):
    """Whether large is small with each pixel made a factor x factor block
    (transparent pixels compare by their alpha alone)."""
    def norm(p):
        return (0, 0, 0, 0) if p[3] == 0 else p
    for y, row in enumerate(large):
        for x, pixel in enumerate(row):
            if norm(pixel) != norm(small[y // factor][x // factor]):
                return f"pixel ({x}, {y})"
    return None


def check_icons(checks, site, resource_png):
    try:
        _, _, reference = png_pixels(resource_png)
    except (OSError, ValueError) as error:
        checks.expect(False, f"{resource_png} reads", str(error))
        return
    icons = sorted(name for name in site_files(site) if name.startswith("icons/"))
    checks.expect(icons, "the site has icons")
    for name in icons:
        try:
            width, height, pixels = png_pixels(os.path.join(site, name))
        except (OSError, ValueError, KeyError, zlib.error) as error:
            checks.expect(False, f"{name} is a PNG", str(error))
            continue
        factor = width // len(reference)
        ok = width == height and width % len(reference) == 0
        difference = same_picture(reference, pixels, factor) if ok else "its size"
        checks.expect(not difference, f"{name} ({width}x{height}) is the program's icon, scaled crisply",
                      f"differs at {difference}")
        match = re.search(r"-(\d+)\.png$", name)
        checks.expect(match and int(match.group(1)) == width,
                      f"{name}'s name gives its size", f"{width}x{height}")


# ---------------------------------------------------------------- manifest

def check_manifest(checks, site):
    path = os.path.join(site, "manifest.webmanifest")
    try:
        with open(path, encoding="utf-8") as stream:
            manifest = json.load(stream)
    except (OSError, ValueError) as error:
        checks.expect(False, "manifest.webmanifest parses as JSON", str(error))
        return
    for key, value in (("name", "Tarvelin"), ("short_name", "Tarvelin"), ("lang", "fr"),
                       ("start_url", "./"), ("scope", "./"), ("display", "standalone")):
        checks.expect(manifest.get(key) == value, f"the manifest's {key} is {value!r}",
                      repr(manifest.get(key)))
    for key in ("background_color", "theme_color"):
        checks.expect(re.fullmatch(r"#[0-9a-fA-F]{6}", str(manifest.get(key, ""))),
                      f"the manifest's {key} is a colour", repr(manifest.get(key)))
    installable = set()
    for icon in manifest.get("icons", []):
        src = icon.get("src", "")
        file = os.path.join(site, src)
        if not checks.expect(not re.match(r"^([a-z]+:|/)", src) and os.path.isfile(file),
                             f"the manifest's icon {src} is a file of the site"):
            continue
        try:
            width, height, _ = png_pixels(file)
        except (ValueError, KeyError, zlib.error) as error:
            checks.expect(False, f"the manifest's icon {src} is a PNG", str(error))
            continue
        checks.expect(icon.get("sizes") == f"{width}x{height}" and icon.get("type") == "image/png",
                      f"the manifest states {src}'s size and type",
                      f"{icon.get('sizes')} {icon.get('type')} for a {width}x{height} PNG")
        if "any" in icon.get("purpose", "any").split():
            installable.add(width)
    for size in (192, 512):
        checks.expect(size in installable, f"the manifest has a {size}-pixel icon of purpose \"any\"")


# ---------------------------------------------------------------- service worker

def check_worker(checks, site):
    path = os.path.join(site, "sw.js")
    text = open(path, encoding="utf-8").read() if os.path.isfile(path) else ""
    files = re.search(r"const FILES = (\[.*?\]);", text, re.S)
    cache = re.search(r"const CACHE = PREFIX \+ '([0-9a-f]+)';", text)
    if not checks.expect(files and cache, "sw.js has its file list and cache name"):
        return
    listed = json.loads(files.group(1))
    present = site_files(site)
    start = ["./"] if "index.html" in present else []
    checks.expect(sorted(listed) == sorted(start + present),
                  "sw.js caches exactly the site's files (and the page as \"./\")",
                  f"not listed: {sorted(set(present) - set(listed))}, "
                  f"not in the site: {sorted(set(listed) - set(present) - {'./'})}")
    others = [name for name in present if name != "sw.js"]
    checks.expect(cache.group(1) == digest(site, others),
                  "sw.js's cache name carries the digest of the site's files as they are",
                  f"{cache.group(1)} != {digest(site, others)}: a file changed after the worker was written")
    page = os.path.join(site, "page.js")
    script = open(page, encoding="utf-8").read() if os.path.isfile(page) else ""
    checks.expect("serviceWorker.register('sw.js')" in script, "page.js registers sw.js")


def check_addresses(checks, site):
    """Every address the HTML and CSS give is one of the site's files: a typo
    is a missing file online and offline, and another origin is a request
    the page must not make."""
    present = set(site_files(site))
    patterns = {".html": r"""(?:src|href)\s*=\s*["']([^"']*)["']""",
                ".css": r"""url\(\s*["']?([^"')]*)["']?\s*\)"""}
    for name in sorted(present):
        pattern = patterns.get(os.path.splitext(name)[1])
        if not pattern:
            continue
        base = os.path.dirname(name)
        text = open(os.path.join(site, name), encoding="utf-8").read()
        for address in re.findall(pattern, text):
            address = re.split(r"[?#]", address)[0]
            if not address:
                continue
            if re.match(r"^([a-zA-Z][a-zA-Z0-9+.-]*:|//)", address):
                checks.expect(address.startswith("data:"), f"{name} asks no other origin",
                              address)
                continue
            target = os.path.normpath(os.path.join(base, address)).replace(os.sep, "/")
            if address.endswith("/") or target == ".":
                target = os.path.join(target, "index.html").lstrip("./")
            checks.expect(target in present, f"{name}'s {address} is a file of the site")


def check_inline(checks, site):
    """The page's Content-Security-Policy allows no inline script or style:
    whatever the HTML holds inline would silently not run."""
    for name in site_files(site):
        if not name.endswith(".html"):
            continue
        text = open(os.path.join(site, name), encoding="utf-8").read()
        inline = [m.group(0)[:60] for m in re.finditer(r"<script\b([^>]*)>(.*?)</script>", text, re.S | re.I)
                  if "src=" not in m.group(1) or m.group(2).strip()]
        inline += re.findall(r"<style\b[^>]*>", text, re.I)
        inline += re.findall(r"\s(?:on[a-z]+|style)\s*=\s*[\"'][^\"']*", text, re.I)
        checks.expect(not inline, f"{name} has no inline script or style", " | ".join(inline))


def check_zip(checks, site, zip_path, build, cmake, date):
    result = subprocess.run([cmake, "--build", build, "--target", "package_web"],
                            capture_output=True, text=True)
    if not checks.expect(result.returncode == 0, "cmake --build --target package_web",
                         result.stdout[-2000:] + result.stderr[-2000:]):
        return
    try:
        archive = zipfile.ZipFile(zip_path)
    except (OSError, zipfile.BadZipFile) as error:
        checks.expect(False, f"{zip_path} opens", str(error))
        return
    with archive:
        names = sorted(archive.namelist())
        present = site_files(site)
        checks.expect(names == present, "the zip holds the site's files at its root",
                      f"only in the zip: {sorted(set(names) - set(present))}, "
                      f"only in the site: {sorted(set(present) - set(names))}")
        differ = [n for n in names if n in present
                  and archive.read(n) != open(os.path.join(site, n), "rb").read()]
        checks.expect(not differ, "the zip's files are the site's", " ".join(differ))
        # Only the release's date and the permissions, so that the same
        # files make the same zip: the build's time, owners, access times...
        # would make every zip a new one.
        if date:
            when = tuple(int(part) for part in date.split("-")) + (0, 0, 0)
            varying = [f"{e.filename} {e.date_time} extra {len(e.extra)} bytes" for e in archive.infolist()
                       if e.date_time != when or e.extra]
            checks.expect(not varying, f"the zip's entries carry the release's date {date} and no more",
                          "; ".join(varying[:5]))


def pairs(values, what):
    result = {}
    for value in values:
        key, sep, rest = value.partition("=")
        if not sep:
            raise SystemExit(f"site_check.py: {what} takes PATH=VALUE, not {value!r}")
        result[key] = rest
    return result


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--font", action="append", default=[])
    parser.add_argument("--reserved-name", action="append", default=[])
    parser.add_argument("--icon")
    parser.add_argument("--zip")
    parser.add_argument("--build")
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--release-date")
    args = parser.parse_args(argv)
    checks = Checks()
    if args.zip:
        check_zip(checks, args.site, args.zip, args.build, args.cmake, args.release_date)
        print(f"{checks.passed} passed, {checks.failed} failed")
        return 1 if checks.failed else 0
    if not args.icon:
        parser.error("--icon is needed to check the site")
    fonts = pairs(args.font, "--font")
    reserved = pairs(args.reserved_name, "--reserved-name")
    shipped = [n for n in site_files(args.site) if n.endswith((".woff2", ".woff", ".ttf", ".otf"))]
    checks.expect(sorted(shipped) == sorted(fonts), "the site's fonts are the ones checked",
                  f"site {shipped}, checked {sorted(fonts)}")
    for path, source in sorted(fonts.items()):
        check_font(checks, args.site, path, source, reserved.get(path))
    check_manifest(checks, args.site)
    check_icons(checks, args.site, args.icon)
    check_worker(checks, args.site)
    check_addresses(checks, args.site)
    check_inline(checks, args.site)
    print(f"{checks.passed} passed, {checks.failed} failed")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
