#!/usr/bin/python3
"""Copies the page files next to the module and writes the service worker.

The worker's version is a digest of every file it caches, so any change to the game
or the page makes a new version, and an unchanged build keeps the old one.

usage: stage_site.py WEB_SOURCE_DIR SITE_DIR
"""
import hashlib
import json
import os
import shutil
import sys

PAGE = ["index.html", "page.js", "manifest.webmanifest"]
MODULE = ["solitaire.js", "solitaire.wasm", "solitaire.data"]


def main():
    source, site = sys.argv[1:3]
    for name in PAGE:
        shutil.copyfile(os.path.join(source, name), os.path.join(site, name))
    icons = os.path.join(site, "icons")
    files = ["./"] + PAGE + MODULE
    if os.path.isdir(icons):
        files += ["icons/" + n for n in sorted(os.listdir(icons))]
    digest = hashlib.sha256()
    for name in files[1:]:
        with open(os.path.join(site, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(os.path.join(source, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", "solitaire-" + digest.hexdigest()[:16])
    worker = worker.replace("@FILES@", json.dumps(files))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)


if __name__ == "__main__":
    main()
