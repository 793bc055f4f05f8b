#!/usr/bin/env python3
"""Writes the sample game's intro: a two-second Ogg Theora clip of 320 x 240
pixels at 25 frames a second with its sound, a little rising jingle, in a
Vorbis stream of the same file.

Its first second is a red field with a white square sliding across it, its
second a blue one with the square coming back; a yellow bar along the bottom
grows with the time. The pictures and the sound are made here; the encoder
is make-theora-clip, built with the project (tools/theora-clip), so the
clip in examples/ is what this script writes. Run from the repository root
after a build:

    python3 tools/make-sample-intro.py examples/Data build/tools/theora-clip/make-theora-clip
"""

import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

WIDTH = 320
HEIGHT = 240
FPS = 25
SECONDS = 2
RATE = 22050

RED = (200, 40, 40)
BLUE = (40, 60, 200)
WHITE = (255, 255, 255)
YELLOW = (240, 220, 40)
SQUARE = 60
BAR = 12


def picture(index):
    """One frame as rows of red, green and blue bytes, top row first."""
    frames = FPS * SECONDS
    first_half = index < frames // 2
    field = RED if first_half else BLUE
    # The square slides right in the first second and back in the second.
    travel = WIDTH - SQUARE
    phase = (index % (frames // 2)) / (frames // 2 - 1)
    left = int(travel * phase) if first_half else int(travel * (1.0 - phase))
    top = (HEIGHT - BAR - SQUARE) // 2
    bar = int(WIDTH * (index + 1) / frames)

    row_field = bytes(field) * WIDTH
    rows = []
    for y in range(HEIGHT):
        if y >= HEIGHT - BAR:
            rows.append(bytes(YELLOW) * bar + bytes(field) * (WIDTH - bar))
        elif top <= y < top + SQUARE:
            rows.append(bytes(field) * left + bytes(WHITE) * SQUARE + bytes(field) * (WIDTH - left - SQUARE))
        else:
            rows.append(row_field)
    return b"".join(rows)


def jingle():
    """Four rising plucked notes over the two seconds, mono 16-bit."""
    samples = []
    notes = (0, 4, 7, 12)
    length = RATE * SECONDS // len(notes)
    for step, semitones in enumerate(notes):
        pitch = 440.0 * 2.0 ** (semitones / 12.0)
        for i in range(length):
            t = i / RATE
            envelope = min(1.0, t / 0.01) * math.exp(-4.0 * t)
            value = 0.4 * envelope * (math.sin(2.0 * math.pi * pitch * t) + 0.25 * math.sin(4.0 * math.pi * pitch * t))
            samples.append(int(max(-1.0, min(1.0, value)) * 32767))
    return samples


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    data, encoder = sys.argv[1], sys.argv[2]
    folder = os.path.join(data, "Videos")
    os.makedirs(folder, exist_ok=True)

    with tempfile.TemporaryDirectory() as work:
        frames_path = os.path.join(work, "frames.rgb")
        with open(frames_path, "wb") as frames:
            for index in range(FPS * SECONDS):
                frames.write(picture(index))

        sound_path = os.path.join(work, "jingle.wav")
        with wave.open(sound_path, "wb") as sound:
            sound.setnchannels(1)
            sound.setsampwidth(2)
            sound.setframerate(RATE)
            sound.writeframes(b"".join(struct.pack("<h", s) for s in jingle()))

        out = os.path.join(folder, "Intro.ogv")
        subprocess.run([encoder, "--width", str(WIDTH), "--height", str(HEIGHT), "--fps", str(FPS),
                        "--frames", frames_path, "--audio", sound_path, "--out", out], check=True)
    print("wrote", out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
