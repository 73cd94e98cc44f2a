#!/usr/bin/env python3
"""Zips the web site: its files at the zip's root, in name order, each dated
DATE (the release's, YYYY-MM-DD) with ordinary file permissions and nothing
else from the file system (no owner, access or change times), so that the
same files give the same zip byte for byte, whenever and wherever it is made.

  zip_site.py SITE DATE ZIP FILE...
"""

import sys
import zipfile


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    site, date, output = argv[:3]
    year, month, day = (int(part) for part in date.split("-"))
    with zipfile.ZipFile(output, "w") as archive:
        for name in sorted(set(argv[3:])):
            entry = zipfile.ZipInfo(name, date_time=(year, month, day, 0, 0, 0))
            entry.external_attr = 0o100644 << 16
            entry.create_system = 3  # Unix, for the permissions above
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(f"{site}/{name}", "rb") as stream:
                archive.writestr(entry, stream.read(), compresslevel=9)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
