#!/usr/bin/env python3
"""Draws the pictures of the side menus' buttons as 24-bit BMP files.

Run from anywhere: python3 resources/PaneBitmaps.py. Every picture is 79 x 79
pixels, the size of the menus' buttons, on a white face with a grey frame, so
that they sit on the white menu panes.
"""

import math
import os
import struct

SIZE = 79
WHITE = (255, 255, 255)
FRAME = (150, 150, 150)
FACE = (244, 246, 250)
BLUE = (0, 51, 204)
DARK = (40, 40, 60)
GREY = (170, 170, 170)
LIGHT_GREY = (215, 215, 215)
PAPER = (255, 240, 150)
GREEN = (0, 150, 60)


class Canvas:
    def __init__(self, background=FACE):
        self.pixels = [[background for _ in range(SIZE)] for _ in range(SIZE)]
        self.frame()

    def put(self, x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.pixels[y][x] = colour

    def frame(self):
        for i in range(SIZE):
            for j in (0, SIZE - 1):
                self.put(i, j, FRAME)
                self.put(j, i, FRAME)
        for i in range(1, SIZE - 1):
            for j in (1, SIZE - 2):
                self.put(i, j, WHITE)
                self.put(j, i, WHITE)

    def fill_rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, colour)

    def outline_rect(self, x0, y0, x1, y1, colour, width=1, dash=0):
        for w in range(width):
            for x in range(x0, x1):
                if dash == 0 or (x // dash) % 2 == 0:
                    self.put(x, y0 + w, colour)
                    self.put(x, y1 - 1 - w, colour)
            for y in range(y0, y1):
                if dash == 0 or (y // dash) % 2 == 0:
                    self.put(x0 + w, y, colour)
                    self.put(x1 - 1 - w, y, colour)

    def fill_polygon(self, points, colour):
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(points, x + 0.5, y + 0.5):
                    self.put(x, y, colour)

    def outline_polygon(self, points, colour, width=2):
        for i, (ax, ay) in enumerate(points):
            bx, by = points[(i + 1) % len(points)]
            self.line(ax, ay, bx, by, colour, width)

    def line(self, ax, ay, bx, by, colour, width=2):
        steps = int(max(abs(bx - ax), abs(by - ay)) * 2) + 1
        for s in range(steps + 1):
            t = s / steps
            cx = ax + (bx - ax) * t
            cy = ay + (by - ay) * t
            self.disc(cx, cy, width / 2.0, colour)

    def disc(self, cx, cy, r, colour):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.put(x, y, colour)

    def ring(self, cx, cy, r, width, colour):
        for y in range(SIZE):
            for x in range(SIZE):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if r - width <= d <= r:
                    self.put(x, y, colour)

    def write(self, path):
        stride = (SIZE * 3 + 3) & ~3
        image = bytearray()
        for y in range(SIZE - 1, -1, -1):
            row = bytearray()
            for r, g, b in self.pixels[y]:
                row += bytes((b, g, r))
            row += bytes(stride - len(row))
            image += row
        header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(image), 2835, 2835, 0, 0)
        offset = 14 + len(header)
        file_header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
        with open(path, "wb") as out:
            out.write(file_header + header + image)


def inside(points, x, y):
    result = False
    n = len(points)
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[(i + 1) % n]
        if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
            result = not result
    return result


def arrow(direction):
    c = Canvas()
    # An arrow pointing up, turned to the direction.
    shape = [(39.5, 14), (62, 40), (48, 40), (48, 64), (31, 64), (31, 40), (17, 40)]
    turns = {"up": 0, "right": 1, "down": 2, "left": 3}[direction]
    for _ in range(turns):
        shape = [(SIZE - y, x) for x, y in shape]
    c.fill_polygon(shape, BLUE)
    return c


def reset():
    c = Canvas()
    c.ring(39.5, 39.5, 24, 6, BLUE)
    # A gap with an arrow head at the top of the ring.
    c.fill_rect(36, 10, 56, 24, FACE)
    c.fill_polygon([(36, 6), (50, 16), (36, 26)], BLUE)
    c.disc(39.5, 39.5, 5, DARK)
    return c


def magnifier(plus):
    c = Canvas()
    c.ring(34, 34, 19, 5, DARK)
    c.line(48, 48, 64, 64, DARK, 8)
    c.fill_rect(24, 32, 45, 37, BLUE)
    if plus:
        c.fill_rect(32, 24, 37, 45, BLUE)
    return c


def display(partial):
    c = Canvas()
    for row in range(3):
        for col in range(3):
            x0 = 14 + col * 18
            y0 = 14 + row * 18
            chosen = not partial or (row, col) in ((0, 0), (1, 1), (1, 2))
            if chosen:
                c.fill_rect(x0, y0, x0 + 15, y0 + 15, BLUE)
            else:
                c.outline_rect(x0, y0, x0 + 15, y0 + 15, GREY)
    return c


def floor(kind):
    c = Canvas()
    floor_shape = [(12, 58), (46, 58), (67, 36), (33, 36)]
    if kind == "flat":
        c.fill_rect(16, 16, 63, 63, LIGHT_GREY)
        c.outline_rect(16, 16, 63, 63, DARK, 2)
        c.fill_rect(38, 16, 41, 63, DARK)
        c.fill_rect(16, 38, 63, 41, DARK)
        return c
    wall = [(33, 36), (67, 36), (67, 14), (33, 14)]
    if kind == "solid":
        c.fill_polygon(floor_shape, GREY)
        c.fill_polygon(wall, LIGHT_GREY)
    c.outline_polygon(floor_shape, DARK)
    c.outline_polygon(wall, DARK if kind == "solid" else BLUE)
    return c


def select_all():
    c = Canvas()
    c.fill_rect(20, 22, 36, 38, BLUE)
    c.fill_rect(42, 22, 58, 38, BLUE)
    c.fill_rect(31, 44, 47, 60, BLUE)
    c.outline_rect(12, 14, 67, 67, DARK, 1, dash=4)
    return c


def note(state):
    c = Canvas()
    paper = PAPER if state != "disabled" else LIGHT_GREY
    ink = DARK if state != "disabled" else GREY
    c.fill_rect(18, 14, 61, 65, paper)
    c.outline_rect(18, 14, 61, 65, ink)
    for y in range(24, 60, 8):
        c.fill_rect(24, y, 55, y + 2, ink)
    if state == "on":
        c.outline_rect(8, 8, 71, 71, GREEN, 3)
    return c


PICTURES = {
    "pane_nav_down.bmp": lambda: arrow("down"),
    "pane_nav_zoom_out.bmp": lambda: magnifier(False),
    "pane_nav_left.bmp": lambda: arrow("left"),
    "pane_nav_reset.bmp": reset,
    "pane_nav_right.bmp": lambda: arrow("right"),
    "pane_floor_solid.bmp": lambda: floor("solid"),
    "pane_floor_transparent.bmp": lambda: floor("transparent"),
    "pane_nav_up.bmp": lambda: arrow("up"),
    "pane_select_all.bmp": select_all,
    "pane_display_partial.bmp": lambda: display(True),
    "pane_nav_zoom_in.bmp": lambda: magnifier(True),
    "pane_floor_flat.bmp": lambda: floor("flat"),
    "pane_display_all.bmp": lambda: display(False),
    "pane_note_off.bmp": lambda: note("off"),
    "pane_note_on.bmp": lambda: note("on"),
    "pane_note_disabled.bmp": lambda: note("disabled"),
}


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, draw in PICTURES.items():
        draw().write(os.path.join(folder, name))


if __name__ == "__main__":
    main()
