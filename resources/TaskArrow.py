#!/usr/bin/env python3
"""Draws the arrow of the task dialog's command buttons as a 32-bit BMP with
premultiplied alpha (task_arrow.bmp, 20 x 20 pixels): a green right arrow on
a transparent ground.

Run from anywhere: python3 resources/TaskArrow.py.
"""

import os
import struct

SIZE = 20
GREEN = (0, 150, 60)


def inside(x, y):
    cx, cy = x + 0.5, y + 0.5
    # The shaft, then the head.
    if 3 <= cx <= 11 and 7.5 <= cy <= 12.5:
        return True
    return 10 <= cx <= 17 and abs(cy - 10) <= (17 - cx) * 1.0


def main():
    rows = []
    for y in range(SIZE - 1, -1, -1):
        row = b""
        for x in range(SIZE):
            samples = sum(inside(x + dx / 4.0, y + dy / 4.0) for dx in range(4) for dy in range(4))
            alpha = round(255 * samples / 16)
            r, g, b = (c * alpha // 255 for c in GREEN)
            row += struct.pack("<BBBB", b, g, r, alpha)
        rows.append(row)
    pixels = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 32, 0, len(pixels), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(pixels), 0, 0, 14 + len(header))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "task_arrow.bmp")
    with open(path, "wb") as out:
        out.write(file_header + header + pixels)


if __name__ == "__main__":
    main()
