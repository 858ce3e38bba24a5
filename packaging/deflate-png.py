#!/usr/bin/env python3
"""Recompresses PNG files in place: the toolkit writes its image data in stored deflate blocks, which
makes the 256-pixel icon a quarter of a megabyte; the same pixels deflated take a few kilobytes.
deflate-png.py FILE..."""
import struct
import sys
import zlib
from pathlib import Path


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def deflate(path):
    data = path.read_bytes()
    at, before, idat, after = 8, [], b"", []
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        kind, body = data[at + 4 : at + 8], data[at + 8 : at + 8 + length]
        if kind == b"IDAT":
            idat += body
        else:
            (after if idat else before).append(chunk(kind, body))
        at += 12 + length
    packed = zlib.compress(zlib.decompress(idat), 9)
    path.write_bytes(data[:8] + b"".join(before) + chunk(b"IDAT", packed) + b"".join(after))


for name in sys.argv[1:]:
    deflate(Path(name))
