#!/usr/bin/env python3
"""Writes the pictures of the yard's hill, a tile polygon: the earth that
fills it, the turf laid along its top edges, the tufts its companion draws
in front of the crates, the knot where two turf edges meet and the cap
where a run of turf ends.

Drawn with the helpers of make-sample-images.py; deterministic, so the files
in examples/ are exactly what this script writes:

    python3 tools/make-sample-hill.py examples/Data/Images
"""

import importlib.util
import math
import os
import sys

_spec = importlib.util.spec_from_file_location(
    "sample_images", os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-sample-images.py"))
images = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(images)

GRASS = (0.30, 0.62, 0.18)


def earth():
    """Repeats every 64 pixels both ways: the pebbles wrap round."""
    size = 64
    pebbles = [(9, 12, 4), (40, 7, 3), (27, 33, 5), (55, 44, 4), (12, 51, 3), (46, 24, 2)]

    def shade(px, py):
        x, y = px + 0.5, py + 0.5
        grain = 0.06 * math.sin(x * 0.7) * math.cos(y * 0.5)
        r, g, b = 0.50 + grain, 0.34 + grain, 0.20 + grain
        for cx, cy, radius in pebbles:
            dx = min(abs(x - cx), size - abs(x - cx))
            dy = min(abs(y - cy), size - abs(y - cy))
            if dx * dx + dy * dy <= radius * radius:
                r, g, b = 0.62, 0.56, 0.50
        return r, g, b, 1.0

    return size, size, images.rgba_image(size, size, shade)


def blade_top(x):
    """The height of the grass blades above the edge at x, a wave of
    pointed tips that repeats across the tile."""
    phase = (x % 8) / 8
    return 3.0 + 5.0 * abs(phase - 0.5) * 2


def turf():
    """32 x 16, laid across the edge: blades above it, sod below."""
    width, height = 32, 16

    def shade(px, py):
        cover = images.coverage(px, py, lambda x, y: y >= blade_top(x))
        light = 1.0 - 0.45 * max(0.0, py - 8) / 8
        return GRASS[0] * light, GRASS[1] * light, GRASS[2] * light, cover

    return width, height, images.rgba_image(width, height, shade)


def tufts():
    """Sparse tall blades in front of whatever rests on the turf."""
    width, height = 32, 16

    def blade(x, y, root, lean):
        # A thin triangle from its root on the edge up to its tip.
        top = 1.0
        if y < top or y > 9.0:
            return False
        t = (9.0 - y) / (9.0 - top)
        centre = root + lean * t
        return abs(x - centre) < 1.2 * (1.0 - t)

    def shade(px, py):
        cover = images.coverage(px, py, lambda x, y: blade(x, y, 5, 2) or blade(x, y, 21, -3) or blade(x, y, 26, 1))
        return 0.40, 0.75, 0.25, cover

    return width, height, images.rgba_image(width, height, shade)


def disc(size, shade_at):
    centre = size / 2

    def shade(px, py):
        cover = images.coverage(px, py, lambda x, y: (x - centre) ** 2 + (y - centre) ** 2 <= (centre - 0.5) ** 2)
        r, g, b = shade_at(py / size)
        return r, g, b, cover

    return size, size, images.rgba_image(size, size, shade)


def knot():
    return disc(16, lambda t: GRASS)


def cap():
    return disc(16, lambda t: tuple(c * (1.0 - 0.3 * t) for c in GRASS))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "examples/Data/Images"
    os.makedirs(folder, exist_ok=True)
    for name, make in (("HillEarth", earth), ("HillTurf", turf), ("HillTufts", tufts), ("HillKnot", knot), ("HillCap", cap)):
        width, height, rows = make()
        images.png(os.path.join(folder, name + ".png"), width, height, rows, True)


if __name__ == "__main__":
    main()
