#!/usr/bin/env python3
"""Draws the "not allowed" sign that is laid over a catalog button's picture
when the button cannot be used: a red barred circle on black (black is left
out when the sign is laid over a picture). Writes not_allowed.bmp beside
this script as a 32 x 32, 24-bit BMP.
"""

import math
import os
import struct

SIZE = 32
RED = (220, 0, 0)
BLACK = (0, 0, 0)


def draw():
    pixels = [[BLACK for _ in range(SIZE)] for _ in range(SIZE)]
    centre = (SIZE - 1) / 2
    outer, inner = 15.0, 11.5
    for y in range(SIZE):
        for x in range(SIZE):
            dx, dy = x - centre, y - centre
            distance = math.hypot(dx, dy)
            # The ring, and the bar from the top left to the bottom right.
            on_ring = inner <= distance <= outer
            on_bar = distance < inner and abs(dx - dy) <= 2.6
            if on_ring or on_bar:
                pixels[y][x] = RED
    return pixels


def write(path, pixels):
    stride = (SIZE * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        data += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + data)


if __name__ == "__main__":
    write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "not_allowed.bmp"), draw())
