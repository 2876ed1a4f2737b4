#!/usr/bin/env python3
"""Draws the button pictures of the sample catalog (24-bit BMP files in image/
beside this script): a wall, a door, a window and a chair of 32 x 32, and the
four roofs of the roof flyout of 48 x 48, each a light shape on a dark tile.
"""

import os
import struct

SIZE = 32


def tile(colour, size=SIZE):
    return [[colour for _ in range(size)] for _ in range(size)]


def rect(pixels, x0, y0, x1, y1, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            pixels[y][x] = colour


def wall():
    p = tile((40, 40, 48))
    for row in range(4):
        y0 = 4 + row * 6
        shift = 0 if row % 2 == 0 else 5
        for brick in range(-1, 3):
            x0 = 3 + shift + brick * 10
            rect(p, max(x0, 3), y0, min(x0 + 9, 29), y0 + 5, (190, 80, 60))
    return p


def door():
    p = tile((40, 40, 48))
    rect(p, 9, 3, 23, 29, (150, 100, 50))
    rect(p, 11, 5, 21, 27, (190, 135, 70))
    rect(p, 18, 15, 20, 17, (240, 220, 90))
    return p


def window():
    p = tile((40, 40, 48))
    rect(p, 4, 6, 28, 26, (220, 220, 220))
    rect(p, 6, 8, 15, 15, (120, 180, 240))
    rect(p, 17, 8, 26, 15, (120, 180, 240))
    rect(p, 6, 17, 15, 24, (120, 180, 240))
    rect(p, 17, 17, 26, 24, (120, 180, 240))
    return p


def chair():
    p = tile((40, 40, 48))
    rect(p, 9, 4, 12, 28, (90, 170, 90))
    rect(p, 9, 16, 24, 19, (90, 170, 90))
    rect(p, 21, 16, 24, 28, (90, 170, 90))
    return p


ROOF = 48
WALLS = (200, 200, 190)
TILES = (170, 60, 50)


def house():
    """The walls under every roof, with a door."""
    p = tile((40, 40, 48), ROOF)
    rect(p, 10, 26, 38, 44, WALLS)
    rect(p, 21, 33, 27, 44, (110, 80, 50))
    return p


def flat_roof():
    p = house()
    rect(p, 7, 21, 41, 26, TILES)
    return p


def gable_roof():
    p = house()
    for y in range(8, 26):
        half = (y - 8) * 17 // 18 + 1
        rect(p, 24 - half, y, 24 + half, y + 1, TILES)
    return p


def hip_roof():
    p = house()
    for y in range(12, 26):
        half = 8 + (y - 12) * 9 // 14
        rect(p, 24 - half, y, 24 + half, y + 1, TILES)
    return p


def shed_roof():
    p = house()
    for y in range(10, 26):
        left = 41 - (y - 10) * 34 // 16
        rect(p, max(left, 7), y, 41, y + 1, TILES)
    return p


def write_bmp(path, pixels):
    size = len(pixels)
    row_bytes = (size * 3 + 3) & ~3
    image = bytearray()
    for y in reversed(range(size)):
        for r, g, b in pixels[y]:
            image += bytes((b, g, r))
        image += b"\0" * (row_bytes - size * 3)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(image), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + image)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "image")
    os.makedirs(folder, exist_ok=True)
    for name, draw in (
        ("wall", wall),
        ("door", door),
        ("window", window),
        ("chair", chair),
        ("roof-flat", flat_roof),
        ("roof-gable", gable_roof),
        ("roof-hip", hip_roof),
        ("roof-shed", shed_roof),
    ):
        write_bmp(os.path.join(folder, name + ".bmp"), draw())


if __name__ == "__main__":
    main()
