#!/usr/bin/env python3
"""Writes the sample game's sounds: two short music tracks for its looping
playlist and the click its buttons make, as Ogg Vorbis files.

The tracks are little tunes of plucked sine notes, the click a few
milliseconds of a falling tone; all mono at 22050 Hz. The samples are made
here and encoded by oggenc (Debian's vorbis-tools) at its lowest quality with
a fixed stream serial, so the output is deterministic and the files in
examples/ are exactly what this script writes. Run from the repository root:

    python3 tools/make-sample-sounds.py examples/Data
"""

import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050

# A note's frequency from its number of semitones above A 220 Hz.
def frequency(semitones):
    return 220.0 * 2.0 ** (semitones / 12.0)


# One plucked note: a sine with its octave, a quick attack and a long decay.
def note(semitones, seconds, volume):
    pitch = frequency(semitones)
    count = int(RATE * seconds)
    samples = []
    for index in range(count):
        t = index / RATE
        envelope = min(1.0, t / 0.01) * math.exp(-3.0 * t / seconds)
        wave_value = math.sin(2.0 * math.pi * pitch * t) + 0.3 * math.sin(4.0 * math.pi * pitch * t)
        samples.append(volume * envelope * wave_value / 1.3)
    return samples


# A tune of (semitones, beats) at the tempo; None is a rest.
def tune(notes, beat_seconds, volume):
    samples = []
    for semitones, beats in notes:
        seconds = beats * beat_seconds
        if semitones is None:
            samples.extend([0.0] * int(RATE * seconds))
        else:
            samples.extend(note(semitones, seconds, volume))
    return samples


def click():
    count = int(RATE * 0.05)
    samples = []
    for index in range(count):
        t = index / RATE
        pitch = 2000.0 - 20000.0 * t
        samples.append(0.8 * math.exp(-t / 0.01) * math.sin(2.0 * math.pi * pitch * t))
    return samples


TRACKS = {
    "Music/Theme1.ogg": tune([(3, 1), (7, 1), (10, 1), (7, 1), (5, 1), (8, 1), (12, 2),
                              (3, 1), (7, 1), (10, 1), (15, 1), (12, 2), (None, 2)], 0.25, 0.5),
    "Music/Theme2.ogg": tune([(10, 1), (8, 1), (7, 1), (5, 1), (3, 2), (7, 2),
                              (5, 1), (3, 1), (2, 1), (3, 1), (-2, 2), (None, 2)], 0.25, 0.5),
    "Sounds/Click.ogg": click(),
}


def write_wave(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    with tempfile.TemporaryDirectory() as scratch:
        for serial, (name, samples) in enumerate(sorted(TRACKS.items()), start=1):
            source = os.path.join(scratch, "sound.wav")
            write_wave(source, samples)
            target = os.path.join(root, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            subprocess.run(["oggenc", "--quiet", "--quality=-1", "--serial=%d" % serial,
                            "--output=" + target, source], check=True)
            print(target, os.path.getsize(target), "bytes")


if __name__ == "__main__":
    main()
