#!/usr/bin/env python3
"""Writes the sample game's pictures: the backdrop of its scenes, the button,
the ball, the star that counts the player's visits, the mouse cursor, the
crate and the floor of the physics yard, and the hills that scroll round
behind the play field.

Each is drawn from a few shapes, edges smoothed by sampling every pixel 4 x 4
times, and written as an 8-bit PNG (RGB for the backdrop, RGBA for the rest).
Run from the repository root; the output is deterministic, so the files in
examples/ are exactly what this script writes:

    python3 tools/make-sample-images.py examples/Data/Images
"""

import math
import os
import struct
import sys
import zlib

SAMPLES = 4


def png(path, width, height, rows, alpha):
    """rows: one bytes object a row, RGB or RGBA."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def inside_polygon(x, y, points):
    """Even-odd rule."""
    inside = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def coverage(px, py, test):
    """The share of the pixel's samples for which test(x, y) holds."""
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            if test(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES):
                hits += 1
    return hits / (SAMPLES * SAMPLES)


def rgba_image(width, height, shade):
    """shade(px, py) gives (r, g, b, a) as floats from 0 to 1."""
    rows = []
    for py in range(height):
        row = bytearray()
        for px in range(width):
            r, g, b, a = shade(px, py)
            row += bytes(max(0, min(255, int(round(c * 255)))) for c in (r, g, b, a))
        rows.append(bytes(row))
    return rows


def backdrop():
    width, height = 640, 480
    rows = []
    for py in range(height):
        t = py / (height - 1)
        base = (0.08 + 0.08 * t, 0.10 + 0.22 * t, 0.20 + 0.24 * t)
        row = bytearray()
        for px in range(width):
            # A faint grid of 32-pixel squares.
            line = 0.04 if px % 32 == 0 or py % 32 == 0 else 0.0
            row += bytes(int(round(min(1.0, c + line) * 255)) for c in base)
        rows.append(bytes(row))
    return width, height, rows


def rounded_box(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def button():
    width, height = 200, 60

    def shade(px, py):
        outer = coverage(px, py, lambda x, y: rounded_box(x, y, 0, 0, width, height, 14))
        inner = coverage(px, py, lambda x, y: rounded_box(x, y, 3, 3, width - 3, height - 3, 11))
        light = 1.0 - 0.35 * py / height
        fill = (0.95 * light, 0.60 * light, 0.18 * light)
        border = (0.35, 0.18, 0.05)
        r, g, b = (inner * f + (1.0 - inner) * e for f, e in zip(fill, border))
        return r, g, b, outer

    return width, height, rgba_image(width, height, shade)


def ball():
    size = 32
    centre = size / 2

    def shade(px, py):
        cover = coverage(px, py, lambda x, y: (x - centre) ** 2 + (y - centre) ** 2 <= (centre - 1) ** 2)
        # Lit from the top left.
        distance = math.hypot(px + 0.5 - centre * 0.7, py + 0.5 - centre * 0.7) / size
        light = max(0.25, 1.0 - distance * 1.4)
        return 0.95 * light + 0.05, 0.40 * light, 0.30 * light, cover

    return size, size, rgba_image(size, size, shade)


def star():
    size = 16
    points = []
    for i in range(10):
        angle = -math.pi / 2 + i * math.pi / 5
        radius = 7.5 if i % 2 == 0 else 3.2
        points.append((8 + radius * math.cos(angle), 8.4 + radius * math.sin(angle)))

    def shade(px, py):
        return 1.0, 0.85, 0.2, coverage(px, py, lambda x, y: inside_polygon(x, y, points))

    return size, size, rgba_image(size, size, shade)


def cursor():
    width, height = 20, 28
    # The tip is the image's top-left corner, the click point.
    outline = [(0, 0), (0, 22), (6, 17), (10, 27), (14, 25), (10, 16), (18, 16)]
    fill = [(1.5, 3.5), (1.5, 18.5), (6.5, 14.5), (10.8, 24.5), (12, 23.9), (7.8, 14.5), (14.5, 14.5)]

    def shade(px, py):
        cover = coverage(px, py, lambda x, y: inside_polygon(x, y, outline))
        white = coverage(px, py, lambda x, y: inside_polygon(x, y, fill))
        return white, white, white, cover

    return width, height, rgba_image(width, height, shade)


def crate():
    size = 32

    def shade(px, py):
        x, y = px + 0.5, py + 0.5
        # Planks with a darker frame and one diagonal brace.
        edge = min(x, y, size - x, size - y) < 3.5
        brace = abs(x - y) < 2.5
        seam = not edge and int(y) % 8 == 0
        light = 0.55 if edge or brace else (0.75 if seam else 0.9)
        return 0.80 * light, 0.55 * light, 0.28 * light, 1.0

    return size, size, rgba_image(size, size, shade)


def floor():
    width, height = 560, 20

    def shade(px, py):
        cover = coverage(px, py, lambda x, y: rounded_box(x, y, 0, 0, width, height, 6))
        light = 1.0 - 0.45 * py / height
        stripe = 0.08 if (px // 20) % 2 == 0 else 0.0
        return (0.45 + stripe) * light, (0.48 + stripe) * light, 0.52 * light, cover

    return width, height, rgba_image(width, height, shade)


def waves():
    # The 3-D layer's sea: bands of blue and green with darker ripples,
    # nowhere near white (the program tests look for white text).
    size = 64

    def shade(px, py):
        ripple = 0.5 + 0.5 * math.sin(px * 0.4 + math.sin(py * 0.3) * 2.0)
        band = 0.15 if (py // 8) % 2 == 0 else 0.0
        return 0.05 + 0.10 * ripple, 0.30 + 0.25 * ripple + band, 0.45 + 0.30 * ripple, 1.0

    return size, size, rgba_image(size, size, shade)


def hills_height(x):
    """The hills' height in pixels over the bottom of their picture at x, for
    x from 0 to 640: the same at both ends, so that the picture repeats
    without a seam, and of no shorter period, so that every place along it
    differs (the program test finds how far they have scrolled by it)."""
    t = 2 * math.pi * x / 640
    return 50 + 22 * math.sin(t) + 12 * math.sin(3 * t + 1.0) + 6 * math.sin(7 * t + 2.0)


def hills():
    width, height = 640, 96

    def shade(px, py):
        cover = coverage(px, py, lambda x, y: height - y < hills_height(x))
        light = 1.0 - 0.15 * py / height
        return 0.25 * light, 0.62 * light, 0.28 * light, cover

    return width, height, rgba_image(width, height, shade)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "examples/Data/Images"
    os.makedirs(folder, exist_ok=True)
    width, height, rows = backdrop()
    png(os.path.join(folder, "Backdrop.png"), width, height, rows, False)
    for name, make in (("Button", button), ("Ball", ball), ("Star", star), ("Cursor", cursor), ("Crate", crate), ("Floor", floor),
                       ("Waves", waves), ("Hills", hills)):
        width, height, rows = make()
        png(os.path.join(folder, name + ".png"), width, height, rows, True)


if __name__ == "__main__":
    main()
