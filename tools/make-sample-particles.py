#!/usr/bin/env python3
"""Writes the sample game's particle effects: the effect file Effects.plume
(the particle run-time's format, platform/particles/README.md) with the
one-shot "Sparks" the menu plays where the player clicks and the looping
"Smoke" of the yard, and their textures Spark.png and Smoke.png.

The textures are soft white discs whose opacity falls off from the centre;
the effects tint them. Run from the repository root; the output is
deterministic, so the files in examples/ are exactly what this script
writes:

    python3 tools/make-sample-particles.py examples/Data/Particles
"""

import importlib.util
import math
import os
import sys

# The PNG writer of the sample's pictures.
_spec = importlib.util.spec_from_file_location(
    "sample_images", os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-sample-images.py"))
_images = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_images)

# Each effect: the emitter's settings, then one list of settings a type.
EFFECTS = [
    ("Sparks", [
        "seed 7",
        "duration 100",
    ], [
        # The flash at the click.
        [
            "texture Spark.png",
            "frame 16 16",
            "burst 1",
            "life 250 250",
            "size 72 16",
            "color FFFFFF FFC060",
            "alpha 1 0",
            "additive 1",
        ],
        # The sparks, flying out and falling.
        [
            "texture Spark.png",
            "frame 16 16",
            "burst 70",
            "life 600 1000",
            "speed 100 280",
            "spread 360",
            "gravity 0 260",
            "size 14 4",
            "color FFE890 FF5020",
            "alpha 1 0",
            "additive 1",
        ],
    ]),
    ("Smoke", [
        "seed 11",
        "duration 2000",
        "loop 1",
        "area 16 4",
    ], [
        [
            "texture Smoke.png",
            "frame 32 32",
            "rate 14",
            "life 2400 3400",
            "speed 18 36",
            "direction 90",
            "spread 30",
            "gravity 8 -4",
            "size 18 72",
            "rotation 0 360",
            "spin -30 30",
            "color B0B0B0 505050",
            "alpha 0.6 0",
        ],
    ]),
]


def effect_file():
    lines = ["# The sample game's effects, written by tools/make-sample-particles.py."]
    for name, settings, types in EFFECTS:
        lines.append("emitter " + name)
        lines += ["    " + setting for setting in settings]
        for type_settings in types:
            lines.append("    type")
            lines += ["        " + setting for setting in type_settings]
            lines.append("    end")
        lines.append("end")
    body = ("\n".join(lines) + "\n").encode("ascii")
    return b"PLUME 1 %d\n" % len(body) + body


def soft_disc(size, edge):
    """A white disc whose opacity falls from 1 at the centre to 0 at the rim;
    edge > 1 keeps it fuller towards the rim."""
    centre = size / 2

    def shade(px, py):
        distance = math.hypot(px + 0.5 - centre, py + 0.5 - centre) / centre
        opacity = max(0.0, 1.0 - distance) ** (1.0 / edge)
        return (1.0, 1.0, 1.0, opacity)

    return _images.rgba_image(size, size, shade)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Effects.plume"), "wb") as out:
        out.write(effect_file())
    _images.png(os.path.join(folder, "Spark.png"), 16, 16, soft_disc(16, 1.5), True)
    _images.png(os.path.join(folder, "Smoke.png"), 32, 32, soft_disc(32, 0.8), True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make-sample-particles.py <folder>")
    main(sys.argv[1])
