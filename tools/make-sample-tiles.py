#!/usr/bin/env python3
"""Writes the sample game's corner tiles and window frame: the sixteen tiles
of the physics yard's floor, one for each combination of its four corners
being solid or not, and the nine pieces of the frame around the menu's
paragraph.

A tile's file is named by its corner code, the corners' states as the digits
upper-left, upper-right, lower-right, lower-left without leading zeros
("Floor0.png" to "Floor1111.png"). Inside a tile the solid part is where the
corners' states, blended across the tile, reach one half, so neighbouring
tiles join into one smooth shape; each solid corner covers the square of one
tile's size around it, as its collision box does. The pictures are drawn and
written by the helpers of make-sample-images.py, so the output is
deterministic and the files in examples/ are exactly what this script writes.
Run from the repository root:

    python3 tools/make-sample-tiles.py examples/Data/Images
"""

import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("sample_images", os.path.join(HERE, "make-sample-images.py"))
images = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(images)

TILE = 20
# The frame's corners and edges are this thick; its background repeats every
# BACKGROUND pixels.
EDGE = 8
BACKGROUND = 16


def corner_code(index):
    """The tile code of index 0 to 15: its digits in base 2 read as decimal."""
    code, factor = 0, 1
    while index:
        code += (index % 2) * factor
        factor *= 10
        index //= 2
    return code


def corners(code):
    """Upper-left, upper-right, lower-right, lower-left states of a code."""
    return [(code // divisor) % 10 for divisor in (1000, 100, 10, 1)]


def tile(code):
    upper_left, upper_right, lower_right, lower_left = corners(code)

    def solidity(x, y):
        u, v = x / TILE, y / TILE
        top = upper_left + (upper_right - upper_left) * u
        bottom = lower_left + (lower_right - lower_left) * u
        return top + (bottom - top) * v

    def shade(px, py):
        cover = images.coverage(px, py, lambda x, y: solidity(x, y) >= 0.5)
        rim = images.coverage(px, py, lambda x, y: solidity(x, y) >= 0.62)
        # Stone with a darker rim along its edge, in stripes of one tile.
        stripe = 0.06 if (py // 5) % 2 == 0 else 0.0
        body = (0.47 + stripe, 0.50 + stripe, 0.55)
        edge = (0.25, 0.27, 0.32)
        r, g, b = (rim * f + (1.0 - rim) * e for f, e in zip(body, edge))
        return r, g, b, cover

    return images.rgba_image(TILE, TILE, shade)


def frame_piece(width, height, edges):
    """A gold piece of the frame; edges says which of its sides (left, top,
    right, bottom) lie on the frame's outside, where a dark line runs."""
    def shade(px, py):
        left, top, right, bottom = edges
        outside = (left and px == 0) or (top and py == 0) or (right and px == width - 1) or (bottom and py == height - 1)
        if outside:
            return 0.35, 0.22, 0.05, 1.0
        # Lit towards the outside, darker towards the client area.
        depth = min(px if left else EDGE, py if top else EDGE,
                    width - 1 - px if right else EDGE, height - 1 - py if bottom else EDGE)
        light = 1.0 - 0.06 * depth
        return 0.85 * light, 0.62 * light, 0.22 * light, 1.0

    return images.rgba_image(width, height, shade)


def frame_background():
    def shade(px, py):
        # A faint diagonal weave over a translucent navy.
        weave = 0.04 if (px + py) % 8 < 2 else 0.0
        return 0.06 + weave, 0.08 + weave, 0.20 + weave, 0.7

    return images.rgba_image(BACKGROUND, BACKGROUND, shade)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "examples/Data/Images"
    tiles = os.path.join(folder, "Tiles")
    os.makedirs(tiles, exist_ok=True)
    for index in range(16):
        code = corner_code(index)
        images.png(os.path.join(tiles, "Floor%d.png" % code), TILE, TILE, tile(code), True)

    frame = os.path.join(folder, "Frame")
    os.makedirs(frame, exist_ok=True)
    # Name, size, and which sides lie on the outside.
    pieces = (
        ("LeftTop", EDGE, EDGE, (True, True, False, False)),
        ("Top", EDGE, EDGE, (False, True, False, False)),
        ("RightTop", EDGE, EDGE, (False, True, True, False)),
        ("Right", EDGE, EDGE, (False, False, True, False)),
        ("RightBottom", EDGE, EDGE, (False, False, True, True)),
        ("Bottom", EDGE, EDGE, (False, False, False, True)),
        ("LeftBottom", EDGE, EDGE, (True, False, False, True)),
        ("Left", EDGE, EDGE, (True, False, False, False)),
    )
    for name, width, height, edges in pieces:
        images.png(os.path.join(frame, name + ".png"), width, height, frame_piece(width, height, edges), True)
    images.png(os.path.join(frame, "Background.png"), BACKGROUND, BACKGROUND, frame_background(), True)


if __name__ == "__main__":
    main()
