#!/usr/bin/env python3
"""The web page's fonts and their licence texts, made from Debian's font
packages at build time.

  subset_fonts.py font SOURCE OUT.woff2 [--family NAME]
      Keeps the characters of Windows-1252 (every printable one: the page
      shows nothing else, since the program's texts are in that code page)
      and writes them as WOFF 2.0. The glyphs' advance widths, the vertical
      metrics and the kerning stay, since the labels are sized to their text;
      the hinting goes (browsers scale the outlines themselves) and so does
      every other layout feature. --family renames the font inside the file,
      for a font whose licence reserves its name for the unmodified original.

  subset_fonts.py licence DEBIAN_COPYRIGHT OUT.txt
      Writes the licence of the package's fonts (the paragraph of Debian's
      machine-readable copyright file that covers "Files: *") as plain text:
      the copyright lines, then the licence itself.

Needs fontTools and brotli (Debian: python3-fonttools, python3-brotli), which
Debian installs for its own interpreter, /usr/bin/python3.
"""

import argparse
import sys


def windows_1252_characters():
    """Every character that code page 1252 encodes from 0x20 up: the
    printable ASCII, the 27 characters of 0x80-0x9F that the code page
    defines, and Latin-1's upper half from the no-break space on."""
    characters = set()
    for byte in list(range(0x20, 0x7F)) + list(range(0x80, 0x100)):
        try:
            characters.add(ord(bytes([byte]).decode("cp1252")))
        except UnicodeDecodeError:
            pass  # 0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned
    return characters


def rename(font, family):
    """Replaces the names a user sees the font by (family, full name,
    PostScript name, unique identifier and the typographic family) with
    family; the copyright and licence entries stay as they are."""
    postscript = "".join(ch for ch in family if ch.isalnum())
    table = font["name"]
    style = table.getDebugName(2) or "Regular"
    replacements = {
        1: family,
        3: f"{postscript}-{style}",
        4: f"{family} {style}" if style != "Regular" else family,
        6: f"{postscript}-{style}",
        16: family,
        17: style,
    }
    for record in list(table.names):
        if record.nameID in replacements:
            table.setName(replacements[record.nameID], record.nameID,
                          record.platformID, record.platEncID, record.langID)
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [f"{postscript}-{style}"]
        top = cff.topDictIndex[0]
        for key in ("FamilyName", "FullName"):
            if hasattr(top, key):
                setattr(top, key, replacements[1 if key == "FamilyName" else 4])


def make_font(source, output, family=None):
    from fontTools import subset
    from fontTools.ttLib import TTFont

    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = ["kern"]
    options.hinting = False
    options.desubroutinize = True
    # The legacy kern table is dropped: browsers read GPOS's kerning.
    options.drop_tables = list(options.drop_tables) + ["kern", "FFTM"]
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14, 16, 17]
    options.notdef_outline = True
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(windows_1252_characters()))
    subsetter.subset(font)
    if family:
        rename(font, family)
    # The source's time stamp, not the clock's, so that the same sources give
    # the same bytes.
    font.recalcTimestamp = False
    font.flavor = "woff2"
    font.save(output, reorderTables=False)


def licence_text(copyright_file):
    """The "Files: *" paragraph of a Debian copyright file (format 1.0) as
    plain text: its Copyright field, a blank line, the licence's text."""
    with open(copyright_file, encoding="utf-8") as stream:
        paragraphs = stream.read().split("\n\n")
    for paragraph in paragraphs:
        fields = {}
        name = None
        for line in paragraph.split("\n"):
            if line and not line[0].isspace() and ":" in line:
                name, value = line.split(":", 1)
                fields[name] = [value.strip()] if value.strip() else []
            elif line and name:
                body = line.strip()
                fields[name].append("" if body == "." else line[1:].rstrip())
        if fields.get("Files") == ["*"]:
            break
    else:
        raise ValueError(f"{copyright_file}: no paragraph for \"Files: *\"")
    # Debian's field leaves out the word where the upstream notice had it
    # ("2014-2016 Craig Rozynski"); a notice on its own needs it back.
    copyright_lines = [line.strip() if "copyright" in line.lower() else f"Copyright {line.strip()}"
                       for line in fields.get("Copyright", []) if line.strip()]
    licence = fields.get("License", [])
    if not copyright_lines or len(licence) < 2:
        raise ValueError(f"{copyright_file}: no copyright or licence text for \"Files: *\"")
    # The License field's first line is the licence's short name, the rest
    # its text; the text keeps its own indentation, less the field's.
    body = licence[1:]
    indent = min((len(line) - len(line.lstrip()) for line in body if line.strip()), default=0)
    body = [line[indent:] for line in body]
    while body and not body[-1].strip():
        body.pop()
    if not any("SIL OPEN FONT LICENSE" in line.upper() for line in body):
        raise ValueError(f"{copyright_file}: the licence of \"Files: *\" is not the SIL Open Font Licence")
    text = copyright_lines + [""] + body
    return "\n".join(text) + "\n"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    font = commands.add_parser("font")
    font.add_argument("source")
    font.add_argument("output")
    font.add_argument("--family")
    licence = commands.add_parser("licence")
    licence.add_argument("copyright")
    licence.add_argument("output")
    args = parser.parse_args(argv)
    if args.command == "font":
        make_font(args.source, args.output, args.family)
    else:
        text = licence_text(args.copyright)
        with open(args.output, "w", encoding="utf-8", newline="\n") as out:
            out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
