#!/usr/bin/env python3
"""Draws the cursor of turning an in-place annotation by a corner, a curved
arrow around the hot spot, as the monochrome cursor file turn_note.cur.

Run from anywhere: python3 resources/TurnCursor.py.
"""

import math
import os
import struct

SIZE = 32
HOT = 16


def draw():
    # 0 transparent, 1 black, 2 white.
    pixels = [[0] * SIZE for _ in range(SIZE)]
    # Three quarters of a ring, from the top round the left to the right.
    for y in range(SIZE):
        for x in range(SIZE):
            dx, dy = x + 0.5 - HOT, y + 0.5 - HOT
            r = math.hypot(dx, dy)
            angle = math.degrees(math.atan2(-dy, dx)) % 360
            if 8.5 <= r <= 11.5 and not (330 <= angle or angle <= 30):
                pixels[y][x] = 1
            elif 7.0 <= r <= 13.0 and not (335 <= angle or angle <= 25):
                pixels[y][x] = 2
    # The arrow head at the ring's end on the right, pointing down.
    tip_x, tip_y = HOT + 10, HOT + 6
    for row in range(7):
        for x in range(tip_x - 6 + row, tip_x + 7 - row):
            y = tip_y - 6 + row
            if 0 <= x < SIZE and 0 <= y < SIZE:
                pixels[y][x] = 1
    # A white rim round the head.
    rim = [row[:] for row in pixels]
    for y in range(SIZE):
        for x in range(SIZE):
            if pixels[y][x] == 0 and any(
                0 <= x + i < SIZE and 0 <= y + j < SIZE and pixels[y + j][x + i] == 1
                for i in (-1, 0, 1) for j in (-1, 0, 1)):
                rim[y][x] = 2
    # The hot spot.
    rim[HOT][HOT] = 1
    return rim


def rows(pixels, bit_of):
    data = b""
    for y in reversed(range(SIZE)):
        value = 0
        for x in range(SIZE):
            value = (value << 1) | bit_of(pixels[y][x])
        data += struct.pack(">I", value)
    return data


def main():
    pixels = draw()
    xor_mask = rows(pixels, lambda p: 1 if p == 2 else 0)
    and_mask = rows(pixels, lambda p: 1 if p == 0 else 0)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    image = header + palette + xor_mask + and_mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, HOT, HOT, len(image), 6 + 16)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "turn_note.cur")
    with open(path, "wb") as out:
        out.write(directory + entry + image)


if __name__ == "__main__":
    main()
