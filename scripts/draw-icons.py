#!/usr/bin/env python3
"""Draws the host's icons (host/resources/icons), at 16 and 32 pixels (@2x).

Each icon is a set of shapes on a unit square, coloured and antialiased by
sampling every pixel 8 x 8 times; written as 8-bit RGBA PNG with the standard
library only.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "host", "resources", "icons")

INK = (0x3a, 0x44, 0x4e)    # slate, the arrows
RED = (0xc8, 0x3c, 0x32)    # the delete disc
WHITE = (0xff, 0xff, 0xff)


def triangle(ax, ay, bx, by, cx, cy):
    def inside(x, y):
        d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by)
        d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy)
        d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay)
        negative = d1 < 0 or d2 < 0 or d3 < 0
        positive = d1 > 0 or d2 > 0 or d3 > 0
        return not (negative and positive)
    return inside


def rectangle(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def bar(ax, ay, bx, by, half_width):
    """A thick line from a to b."""
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= half_width * half_width
    return inside


# Each icon: layers of (shape, colour), later layers over earlier ones.
ICONS = {
    "delete": [(disc(0.5, 0.5, 0.42), RED),
               (bar(0.33, 0.33, 0.67, 0.67, 0.075), WHITE),
               (bar(0.67, 0.33, 0.33, 0.67, 0.075), WHITE)],
    "goto-first": [(rectangle(0.16, 0.2, 0.28, 0.8), INK),
                   (triangle(0.32, 0.5, 0.84, 0.2, 0.84, 0.8), INK)],
    "previous": [(triangle(0.22, 0.5, 0.76, 0.18, 0.76, 0.82), INK)],
    "next": [(triangle(0.78, 0.5, 0.24, 0.18, 0.24, 0.82), INK)],
    "goto-last": [(rectangle(0.72, 0.2, 0.84, 0.8), INK),
                  (triangle(0.68, 0.5, 0.16, 0.2, 0.16, 0.8), INK)],
}

SAMPLES = 8


def render(layers, side):
    rows = []
    for py in range(side):
        row = bytearray()
        for px in range(side):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / side
                    y = (py + (sy + 0.5) / SAMPLES) / side
                    colour = None
                    for shape, c in layers:
                        if shape(x, y):
                            colour = c
                    if colour is not None:
                        r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 1
            n = SAMPLES * SAMPLES
            if a > 0:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(rows, side):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, layers in ICONS.items():
        for side, suffix in ((16, ""), (32, "@2x")):
            with open(os.path.join(OUT, name + suffix + ".png"), "wb") as f:
                f.write(png(render(layers, side), side))


if __name__ == "__main__":
    main()
