"""Reads 8-bit RGB and RGBA PNG files (what Chromium's screenshots and the toolkit's PngWriter make) into
rows of 0xRRGGBB pixels."""

import struct
import zlib


class Image:
    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels  # pixels: one list a row

    def enlarged(self, factor):
        rows = []
        for row in self.pixels:
            wide = [p for p in row for _ in range(factor)]
            rows.extend([wide] * factor)
        return Image(self.width * factor, self.height * factor, rows)

    def difference(self, other, exclude=None):
        """'' when equal, else what differs: the size, or the first differing pixel and the count. Pixels
        inside `exclude` (left, top, right, bottom) are passed over."""
        if (self.width, self.height) != (other.width, other.height):
            return "size %dx%d, expected %dx%d" % (other.width, other.height, self.width, self.height)
        first, count = None, 0
        for y, (mine, theirs) in enumerate(zip(self.pixels, other.pixels)):
            if mine == theirs:
                continue
            for x, (a, b) in enumerate(zip(mine, theirs)):
                if a != b and not (exclude and exclude[0] <= x < exclude[2] and exclude[1] <= y < exclude[3]):
                    count += 1
                    if first is None:
                        first = (x, y, a, b)
        if not count:
            return ""
        x, y, a, b = first
        return "%d pixels differ, the first at (%d, %d): #%06x, expected #%06x" % (count, x, y, b, a)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("only 8-bit RGB or RGBA, not interlaced")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    previous = bytearray(stride)
    rows, at = [], 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + _paeth(left, up, corner)) & 0xFF
        rows.append([(line[i] << 16) | (line[i + 1] << 8) | line[i + 2] for i in range(0, stride, channels)])
        previous = line
    return Image(width, height, rows)


def read(path):
    with open(path, "rb") as f:
        return decode(f.read())
