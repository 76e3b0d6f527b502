#!/usr/bin/python3
"""Subsets the game's DejaVu fonts to the characters the browser build can show.

Every character of the localisation table and the layouts that DejaVu has (Latin,
Greek, Cyrillic and the symbols), plus whole Latin, Greek and Cyrillic blocks for
names the player types or the deal tables hold. CJK texts use the browser's own fonts.

usage: subset_fonts.py ASSETS_DIR FONT_DIR OUT_DIR
"""
import glob
import json
import os
import sys

from fontTools import subset


def texts(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from texts(v)
    elif isinstance(value, list):
        for v in value:
            yield from texts(v)


def characters(assets):
    chars = set(range(0x20, 0x250)) | set(range(0x370, 0x530)) | set(range(0x2000, 0x2070))
    chars |= {0x20AC, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2606, 0x2660, 0x2663, 0x2665, 0x2666}
    files = [os.path.join(assets, "Localization", "Localization.json")]
    files += glob.glob(os.path.join(assets, "Prefabs", "**", "*.json"), recursive=True)
    for path in files:
        with open(path, encoding="utf-8") as f:
            for text in texts(json.load(f)):
                chars.update(ord(c) for c in text if ord(c) < 0x2E80)
    return chars


def main():
    assets, font_dir, out_dir = sys.argv[1:4]
    os.makedirs(out_dir, exist_ok=True)
    chars = characters(assets)
    for name in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf"):
        options = subset.Options()
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.notdef_outline = True
        font = subset.load_font(os.path.join(font_dir, name), options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=chars)
        subsetter.subset(font)
        subset.save_font(font, os.path.join(out_dir, name), options)


if __name__ == "__main__":
    main()
