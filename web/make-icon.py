#!/usr/bin/env python3
"""Draws the app icon (icon.png, 512x512): a yellow hard hat over a brown trench on the game's blue-grey."""
import struct, zlib, math, sys

N = 512
def pixel(x, y):
    bg = (29, 36, 48)
    # the hat's dome: upper half of a circle
    cx, cy, r = 256, 292, 150
    dx, dy = x - cx, y - cy
    if dy <= 0 and dx * dx + dy * dy <= r * r:
        shade = 1.0 - 0.25 * (dx + r) / (2 * r)
        ridge = abs(dx) < 18 and dy < -20
        c = (255, 214, 40) if not ridge else (236, 186, 20)
        return tuple(int(v * shade) for v in c)
    # the brim
    if 292 <= y < 322 and 70 <= x < 442:
        return (236, 186, 20)
    # the ground and its trench
    if y >= 372:
        if 150 <= x < 362 and y >= 392:
            return (92, 60, 36)
        return (150, 110, 64)
    return bg

rows = bytearray()
for y in range(N):
    rows.append(0)
    for x in range(N):
        rows.extend(pixel(x, y) + (255,))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", N, N, 8, 6, 0, 0, 0)) + \
      chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
open(sys.argv[1] if len(sys.argv) > 1 else "icon.png", "wb").write(png)
