#!/usr/bin/env python3
"""The package's theme icons: 32, 64, 128 and 256 pixels, each larger one the 32-pixel icon with every
pixel made a square block, transparency included. check-icons.py HICOLOR_DIR"""
import struct
import sys
import zlib
from pathlib import Path


def read_png(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path}: not a PNG"
    at, header, idat = 8, None, b""
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        kind, body = data[at + 4 : at + 8], data[at + 8 : at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, color, _, _, interlace = header
    assert (depth, color, interlace) == (8, 6, 0), f"{path}: not 8-bit RGBA without interlace"
    raw = zlib.decompress(idat)
    stride = 1 + 4 * width
    rows = []
    for y in range(height):
        line = raw[y * stride : (y + 1) * stride]
        assert line[0] == 0, f"{path}: row {y} is filtered"
        rows.append([line[1 + 4 * x : 5 + 4 * x] for x in range(width)])
    return width, height, rows


def main(hicolor):
    base_width, base_height, base = read_png(Path(hicolor) / "32x32/apps/morvello.png")
    assert (base_width, base_height) == (32, 32), "the base icon is not 32 x 32"
    for size in (64, 128, 256):
        width, height, rows = read_png(Path(hicolor) / f"{size}x{size}/apps/morvello.png")
        assert (width, height) == (size, size), f"the {size}-pixel icon is {width} x {height}"
        factor = size // 32
        for y in range(size):
            for x in range(size):
                assert rows[y][x] == base[y // factor][x // factor], f"{size} px: pixel {x}, {y}"
    print("icons: 32, 64, 128 and 256 px, the same pixels enlarged")


if __name__ == "__main__":
    main(sys.argv[1])
