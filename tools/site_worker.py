#!/usr/bin/env python3
"""Writes the web site's service worker from its template, with the list of
the files it caches and a digest of their contents in its cache's name.

  site_worker.py SITE TEMPLATE WORKER FILE...

SITE is the site's folder, WORKER the worker's path in it, FILE... every file
of the site (relative to SITE) as the build made them, the worker included.
The build fails when a listed file is missing, or when the folder holds a file
that is not listed: a file left there by an earlier build, or made without
being added to the list, would otherwise be served online, missing offline,
and shipped in the zip.
"""

import hashlib
import json
import os
import sys


def site_files(site):
    """Every file under site, as '/'-separated paths relative to it."""
    found = []
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.relpath(os.path.join(folder, name), site)
            found.append(path.replace(os.sep, "/"))
    return sorted(found)


def digest(site, files):
    """A digest of the files' names and contents, in name order: any change
    to one of them, a file added or removed, changes it."""
    hasher = hashlib.sha256()
    for name in sorted(files):
        with open(os.path.join(site, name), "rb") as stream:
            content = stream.read()
        hasher.update(name.encode("utf-8") + b"\0")
        hasher.update(len(content).to_bytes(8, "big"))
        hasher.update(content)
    return hasher.hexdigest()[:16]


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    site, template, worker = argv[:3]
    listed = sorted(set(argv[3:]))
    worker_name = os.path.relpath(worker, site).replace(os.sep, "/")
    if worker_name not in listed:
        print(f"site_worker.py: the worker {worker_name} is not in the list of files", file=sys.stderr)
        return 1
    others = [name for name in listed if name != worker_name]
    missing = [name for name in others if not os.path.isfile(os.path.join(site, name))]
    present = set(site_files(site))
    unlisted = sorted(present - set(listed))
    if missing or unlisted:
        for name in missing:
            print(f"site_worker.py: {site}/{name} is listed but was not made", file=sys.stderr)
        for name in unlisted:
            print(f"site_worker.py: {site}/{name} is in the site but not in its list of files: "
                  "add it with tarvelin_site_add(), or delete it if an earlier build left it",
                  file=sys.stderr)
        return 1
    with open(template, encoding="utf-8") as stream:
        text = stream.read()
    for placeholder in ("@SITE_DIGEST@", "@SITE_FILES@"):
        if text.count(placeholder) != 1:
            print(f"site_worker.py: {template} must hold {placeholder} once", file=sys.stderr)
            return 1
    # The page as the address bar and the manifest's start_url ask for it:
    # the folder, which the server answers with index.html.
    cached = (["./"] if "index.html" in listed else []) + listed
    text = text.replace("@SITE_DIGEST@", digest(site, others))
    text = text.replace("@SITE_FILES@", json.dumps(cached, indent=2))
    with open(worker, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
