#!/usr/bin/env python3
"""Draws the promotion thumbnails of the sample studio web site.

Writes content/studio-web/varuzurudivize/thumbs/*.png: one 256x256 picture per
game of the sample feeds, drawn from simple shapes so the site needs no
downloaded art. Uses only the standard library; the output is deterministic,
so rerunning it changes no committed file.

    python3 tools/studio-server/make-thumbnails.py [OUTPUT_DIR]
"""
import math
import os
import struct
import sys
import zlib

SIZE = 256


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def put(self, x, y, colour):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.size, y1)):
            row = self.px[y]
            for x in range(max(0, x0), min(self.size, x1)):
                row[x] = colour

    def circle(self, cx, cy, r, colour):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        steps = max(1, int(math.hypot(x1 - x0, y1 - y0)))
        for i in range(steps + 1):
            t = i / steps
            self.circle(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, colour)

    def sky_and_ground(self, top, bottom, ground, horizon):
        for y in range(self.size):
            if y < horizon:
                t = y / horizon
                c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)
            else:
                c = ground
            self.px[y] = [c] * self.size

    def round_corners(self, radius):
        s = self.size
        for y in range(radius):
            for x in range(radius):
                if (radius - x - 0.5) ** 2 + (radius - y - 0.5) ** 2 > radius * radius:
                    for px, py in ((x, y), (s - 1 - x, y), (x, s - 1 - y), (s - 1 - x, s - 1 - y)):
                        self.px[py][px] = (0, 0, 0, 0)

    def png(self):
        raw = bytearray()
        for row in self.px:
            raw.append(1)  # filter "Sub": flat rows compress to almost nothing
            prev = (0, 0, 0, 0)
            for p in row:
                raw.extend((p[i] - prev[i]) & 0xFF for i in range(4))
                prev = p

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


YELLOW = (245, 190, 30, 255)
DARK = (45, 45, 50, 255)
STEEL = (120, 125, 135, 255)
WHITE = (250, 250, 245, 255)
GLASS = (170, 215, 235, 255)
EARTH = (140, 100, 60, 255)


def excavator(c):
    c.sky_and_ground((90, 160, 230), (190, 225, 250), EARTH, 180)
    c.rect(40, 190, 170, 215, DARK)            # tracks
    for x in range(52, 170, 24):
        c.circle(x, 202, 9, STEEL)
    c.rect(55, 140, 165, 190, YELLOW)          # body
    c.rect(60, 100, 105, 140, YELLOW)          # cab
    c.rect(68, 108, 98, 132, GLASS)
    c.line(150, 150, 200, 80, 14, YELLOW)      # boom
    c.line(200, 80, 225, 150, 11, YELLOW)      # stick
    c.rect(205, 150, 240, 172, DARK)           # bucket


def crane(c):
    c.sky_and_ground((60, 120, 200), (170, 210, 245), (110, 110, 105, 255), 215)
    c.rect(110, 50, 130, 215, YELLOW)          # tower
    for y in range(55, 210, 20):
        c.line(110, y, 130, y + 20, 3, DARK)
    c.rect(40, 45, 230, 58, YELLOW)            # jib
    c.rect(40, 58, 70, 80, STEEL)              # counterweight
    c.line(200, 58, 200, 150, 2, DARK)         # hook rope
    c.rect(185, 150, 215, 175, (200, 60, 50, 255))
    c.rect(112, 60, 128, 80, GLASS)            # cab


def construction(c):
    c.sky_and_ground((250, 170, 90), (255, 225, 170), (120, 115, 105, 255), 205)
    for floor in range(5):                     # a building going up, floor by floor
        y = 190 - floor * 30
        c.rect(50, y, 200, y + 6, STEEL)
        for x in (50, 98, 146, 194):
            c.rect(x, y + 6 if floor == 0 else y, x + 6, y + 30, STEEL)
    c.rect(56, 166, 194, 190, (190, 120, 70, 255))  # brick wall on the ground floor
    c.line(30, 205, 30, 30, 8, YELLOW)         # crane mast
    c.line(20, 35, 230, 35, 7, YELLOW)
    c.line(170, 35, 170, 80, 2, DARK)
    c.rect(155, 80, 185, 92, STEEL)


def bulldozer(c):
    c.sky_and_ground((120, 180, 230), (210, 235, 250), (170, 130, 80, 255), 185)
    c.rect(45, 185, 170, 212, DARK)
    for x in range(57, 170, 22):
        c.circle(x, 198, 9, STEEL)
    c.rect(60, 140, 165, 185, YELLOW)
    c.rect(95, 100, 150, 140, YELLOW)
    c.rect(103, 108, 142, 134, GLASS)
    c.line(165, 165, 195, 175, 8, DARK)        # blade arm
    c.rect(195, 140, 215, 212, STEEL)          # blade


def citybuilder(c):
    c.sky_and_ground((25, 30, 70), (80, 70, 140), (40, 40, 45, 255), 220)
    c.circle(200, 50, 18, WHITE)
    for x, w, h in ((20, 40, 120), (65, 35, 170), (105, 45, 95), (155, 30, 140), (190, 45, 110)):
        c.rect(x, 220 - h, x + w, 220, (60, 65, 90, 255))
        for wy in range(228 - h, 212, 14):
            for wx in range(x + 6, x + w - 6, 10):
                if (wx * 7 + wy * 3) % 5:
                    c.rect(wx, wy, wx + 5, wy + 7, (250, 215, 110, 255))


GAMES = {
    "excavator": excavator,
    "crane": crane,
    "construction": construction,
    "bulldozer": bulldozer,
    "citybuilder": citybuilder,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "content", "studio-web", "varuzurudivize", "thumbs")
    out = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default)
    os.makedirs(out, exist_ok=True)
    for name, draw in GAMES.items():
        canvas = Canvas(SIZE)
        draw(canvas)
        canvas.round_corners(24)
        path = os.path.join(out, name + ".png")
        with open(path, "wb") as f:
            f.write(canvas.png())
        print(path)


if __name__ == "__main__":
    main()
