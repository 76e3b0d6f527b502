#!/usr/bin/python3
"""The page's icons, from the card art the art generator made: the first card back,
centred on the table's green, at 192 and 512 pixels (room left for a maskable crop).

usage: make_icons.py ASSETS_DIR OUT_DIR
"""
import json
import os
import struct
import sys
import zlib

GREEN = (14, 90, 52, 255)


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 6, "8-bit RGBA expected"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            a = row[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1: row[i] = (row[i] + a) & 255
            elif kind == 2: row[i] = (row[i] + b) & 255
            elif kind == 3: row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(row)
        prev = row
    return width, height, rows


def write_png(path, size, pixel):
    raw = b"".join(b"\0" + bytes(c for x in range(size) for c in pixel(x, y)) for y in range(size))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    assets, out = sys.argv[1:3]
    backs = os.path.join(assets, "Textures", "UI", "Backs")
    with open(os.path.join(backs, "card-backs.atlas.json"), encoding="utf-8") as f:
        sprite = json.load(f)["sprites"][0]
    _, _, rows = read_png(os.path.join(backs, "card-backs.png"))
    os.makedirs(out, exist_ok=True)
    for size in (192, 512):
        scale = size * 0.62 / sprite["h"]  # the card in the middle 62 %, clear of a round mask
        w, h = sprite["w"] * scale, sprite["h"] * scale
        left, top = (size - w) / 2, (size - h) / 2

        def pixel(x, y):
            sx, sy = int((x - left) / scale), int((y - top) / scale)
            if not (0 <= sx < sprite["w"] and 0 <= sy < sprite["h"]):
                return GREEN
            row = rows[sprite["y"] + sy]
            r, g, b, a = row[(sprite["x"] + sx) * 4:(sprite["x"] + sx) * 4 + 4]
            return tuple((c * a + t * (255 - a)) // 255 for c, t in zip((r, g, b), GREEN[:3])) + (255,)

        write_png(os.path.join(out, f"icon-{size}.png"), size, pixel)


if __name__ == "__main__":
    main()
