#!/usr/bin/env python3
"""Writes the sample game's bitmap font: a glyph image, an outline image of
the same layout and the fontdef that places every glyph in them.

The glyphs are a classic 5 x 7 pixel font drawn at twice its size, white on
transparent; the outline image holds the same glyphs grown by one pixel, in
black. Run from the repository root; the output is deterministic, so the
files in examples/ are exactly what this script writes:

    python3 tools/make-sample-font.py examples/Data/Fonts
"""

import os
import struct
import sys
import zlib

# Five columns a character, bit 0 the top row of seven.
GLYPHS = {
    " ": "00 00 00 00 00", "!": "00 00 5F 00 00", '"': "00 07 00 07 00", "#": "14 7F 14 7F 14",
    "$": "24 2A 7F 2A 12", "%": "23 13 08 64 62", "&": "36 49 55 22 50", "'": "00 05 03 00 00",
    "(": "00 1C 22 41 00", ")": "00 41 22 1C 00", "*": "14 08 3E 08 14", "+": "08 08 3E 08 08",
    ",": "00 50 30 00 00", "-": "08 08 08 08 08", ".": "00 60 60 00 00", "/": "20 10 08 04 02",
    "0": "3E 51 49 45 3E", "1": "00 42 7F 40 00", "2": "42 61 51 49 46", "3": "21 41 45 4B 31",
    "4": "18 14 12 7F 10", "5": "27 45 45 45 39", "6": "3C 4A 49 49 30", "7": "01 71 09 05 03",
    "8": "36 49 49 49 36", "9": "06 49 49 29 1E", ":": "00 36 36 00 00", ";": "00 56 36 00 00",
    "<": "08 14 22 41 00", "=": "14 14 14 14 14", ">": "00 41 22 14 08", "?": "02 01 51 09 06",
    "@": "32 49 79 41 3E", "A": "7E 11 11 11 7E", "B": "7F 49 49 49 36", "C": "3E 41 41 41 22",
    "D": "7F 41 41 22 1C", "E": "7F 49 49 49 41", "F": "7F 09 09 01 01", "G": "3E 41 41 51 32",
    "H": "7F 08 08 08 7F", "I": "00 41 7F 41 00", "J": "20 40 41 3F 01", "K": "7F 08 14 22 41",
    "L": "7F 40 40 40 40", "M": "7F 02 04 02 7F", "N": "7F 04 08 10 7F", "O": "3E 41 41 41 3E",
    "P": "7F 09 09 09 06", "Q": "3E 41 51 21 5E", "R": "7F 09 19 29 46", "S": "46 49 49 49 31",
    "T": "01 01 7F 01 01", "U": "3F 40 40 40 3F", "V": "1F 20 40 20 1F", "W": "7F 20 18 20 7F",
    "X": "63 14 08 14 63", "Y": "03 04 78 04 03", "Z": "61 51 49 45 43", "[": "00 7F 41 41 00",
    "\\": "02 04 08 10 20", "]": "00 41 41 7F 00", "^": "04 02 01 02 04", "_": "40 40 40 40 40",
    "`": "00 01 02 04 00", "a": "20 54 54 54 78", "b": "7F 48 44 44 38", "c": "38 44 44 44 20",
    "d": "38 44 44 48 7F", "e": "38 54 54 54 18", "f": "08 7E 09 01 02", "g": "0C 52 52 52 3E",
    "h": "7F 08 04 04 78", "i": "00 44 7D 40 00", "j": "20 40 44 3D 00", "k": "7F 10 28 44 00",
    "l": "00 41 7F 40 00", "m": "7C 04 18 04 78", "n": "7C 08 04 04 78", "o": "38 44 44 44 38",
    "p": "7C 14 14 14 08", "q": "08 14 14 18 7C", "r": "7C 08 04 04 08", "s": "48 54 54 54 20",
    "t": "04 3F 44 40 20", "u": "3C 40 40 20 7C", "v": "1C 20 40 20 1C", "w": "3C 40 30 40 3C",
    "x": "44 28 10 28 44", "y": "0C 50 50 50 3C", "z": "44 64 54 4C 44", "{": "00 08 36 41 00",
    "|": "00 00 7F 00 00", "}": "00 41 36 08 00", "~": "08 04 08 10 08",
    "\u00e9": "38 54 56 55 18", "\u20ac": "14 3E 55 55 41",
}

SCALE = 2
MARGIN = 1                      # outline pixels on every side
GLYPH_W = 5 * SCALE + 2 * MARGIN  # 12: the texels a glyph shows
GLYPH_H = 7 * SCALE + 2 * MARGIN  # 16: the font's height
CELL_W = 16
CELL_H = 18
COLUMNS = 16
IMAGE_W = 256
IMAGE_H = 128


def order():
    # ASCII first, the others after, each group in code order.
    return sorted(GLYPHS, key=lambda c: (ord(c) > 126, ord(c)))


def cell(index):
    return (index % COLUMNS) * CELL_W, (index // COLUMNS) * CELL_H


def glyph_pixels(char):
    """The set of (x, y) inside a glyph cell that the character covers."""
    columns = [int(byte, 16) for byte in GLYPHS[char].split()]
    covered = set()
    for column, bits in enumerate(columns):
        for row in range(7):
            if bits & (1 << row):
                for dx in range(SCALE):
                    for dy in range(SCALE):
                        covered.add((MARGIN + column * SCALE + dx, MARGIN + row * SCALE + dy))
    return covered


def grown(covered):
    return {(x + dx, y + dy) for (x, y) in covered for dx in (-1, 0, 1) for dy in (-1, 0, 1)}


def png(width, height, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    rows = b"".join(b"\x00" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def image(pixels_of, colour):
    rgba = bytearray(IMAGE_W * IMAGE_H * 4)
    # Transparent texels keep the colour, so filtering blends no dark fringe in.
    for i in range(IMAGE_W * IMAGE_H):
        rgba[i * 4:i * 4 + 3] = bytes(colour)
    for index, char in enumerate(order()):
        left, top = cell(index)
        for (x, y) in pixels_of(char):
            offset = ((top + y) * IMAGE_W + left + x) * 4
            rgba[offset:offset + 4] = bytes(colour) + b"\xff"
    return png(IMAGE_W, IMAGE_H, rgba)


def escape(char):
    return {"&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;"}.get(char, char)


def fontdef():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<Font height="%d">' % GLYPH_H]
    for index, char in enumerate(order()):
        left, top = cell(index)
        # The width counts one past the last column the glyph shows.
        lines.append('    <Char code="%s" width="%d" rect="%d %d %d %d"/>'
                     % (escape(char), GLYPH_W + 1, left, top, GLYPH_W, GLYPH_H))
    lines.append("</Font>")
    return ("\n".join(lines) + "\n").encode("utf-8")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "examples/Data/Fonts"
    assert len(GLYPHS) <= COLUMNS * (IMAGE_H // CELL_H)
    os.makedirs(folder, exist_ok=True)
    outputs = {
        "Sample.png": image(glyph_pixels, (255, 255, 255)),
        "SampleOutline.png": image(lambda char: grown(glyph_pixels(char)), (0, 0, 0)),
        "Sample.fontdef": fontdef(),
    }
    for name, data in outputs.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(data)


if __name__ == "__main__":
    main()
