#!/usr/bin/env python3
"""Draws the drop-down icon of the catalog's title strips: a dark triangle
pointing down, on a transparent ground, so that it sits on the button's face
in any colour scheme. Writes drop_down.ico beside this script with a 16 x 16
and a 32 x 32 image, 32-bit with alpha.
"""

import os
import struct

DARK = (0, 0, 0)


def draw(size):
    """Rows (top first) of (r, g, b, a)."""
    pixels = [[(0, 0, 0, 0) for _ in range(size)] for _ in range(size)]
    scale = size // 16
    # A triangle 9 (of 16) pixels wide at its top, one pixel at its tip,
    # in the middle of the picture.
    half = 4 * scale
    top = 6 * scale
    centre = size // 2 - 1 if scale == 1 else size // 2
    for row in range(half + 1):
        y = top + row
        reach = half - row
        for x in range(centre - reach, centre + reach + (1 if scale == 1 else 0)):
            pixels[y][x] = DARK + (255,)
    return pixels


def info_header(width, height, bits, image_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size, 0, 0, 0, 0)


def bgra_rows(pixels):
    data = bytearray()
    for row in reversed(pixels):
        for (r, g, b, a) in row:
            data.extend((b, g, r, a))
    return bytes(data)


def write_icon(path, images):
    entries = bytearray()
    blobs = bytearray()
    offset = 6 + 16 * len(images)
    for pixels in images:
        size = len(pixels)
        # The colour bits, then the AND mask: set where the picture is
        # transparent, for drawing that ignores the alpha channel.
        mask_stride = ((size + 31) // 32) * 4
        mask = bytearray()
        for row in reversed(pixels):
            line = bytearray(mask_stride)
            for x, (_, _, _, a) in enumerate(row):
                if a == 0:
                    line[x // 8] |= 0x80 >> (x % 8)
            mask += line
        blob = info_header(size, size * 2, 32, 0) + bgra_rows(pixels) + bytes(mask)
        entries.extend(struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                                   len(blob), offset + len(blobs)))
        blobs.extend(blob)
    with open(path, "wb") as out:
        out.write(struct.pack("<HHH", 0, 1, len(images)) + bytes(entries) + bytes(blobs))


if __name__ == "__main__":
    write_icon(os.path.join(os.path.dirname(os.path.abspath(__file__)), "drop_down.ico"),
               [draw(16), draw(32)])
