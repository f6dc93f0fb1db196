#!/usr/bin/env python3
"""Draws the application icon (a film reel with a strip of film) as PNGs of every size used.

Run it again after changing the drawing; the PNGs beside it are what the build uses: 16 and 32
pixels inside the program, and all of them in the icon theme of an installed system.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SUPERSAMPLE = 8
SIZES = (16, 32, 48, 64, 128, 256)
REEL = (52, 92, 160)
HUB = (220, 226, 236)
FILM = (40, 40, 44)
PERFORATION = (236, 200, 92)


def shape_color(x, y):
    """The colour at (x, y) of a unit square, or None where the icon is clear."""
    dx, dy = x - 0.42, y - 0.42
    r = math.hypot(dx, dy)
    # The strip of film leaving the reel towards the lower right.
    if 0.55 <= y <= 0.80 and x >= 0.42 and x <= 0.98:
        in_hole = 0.60 <= y <= 0.75 and (x * 10) % 1.6 < 0.55 and (y < 0.64 or y > 0.71)
        return PERFORATION if in_hole else FILM
    if r <= 0.40:
        if r <= 0.07:
            return HUB
        for k in range(5):
            a = 2 * math.pi * k / 5 - math.pi / 2
            hx, hy = 0.42 + 0.22 * math.cos(a), 0.42 + 0.22 * math.sin(a)
            if math.hypot(x - hx, y - hy) <= 0.095:
                return None
        return REEL
    return None


def render(size):
    rows = []
    n = SUPERSAMPLE
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    c = shape_color((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            covered = acc[3]
            if covered:
                row += bytes([acc[0] // covered, acc[1] // covered, acc[2] // covered,
                              covered * 255 // (n * n)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent
    for size in SIZES:
        (folder / f"reelout-{size}.png").write_bytes(png(size, render(size)))


if __name__ == "__main__":
    main()
