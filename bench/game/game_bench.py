#!/usr/bin/python3
"""The whole game's frame against pygame's.

The same scene (BenchLayout.py: a 640 x 480 window, a backdrop and N moving
32 x 32 alpha sprites, every sprite moved by the scene's script each frame)
is played by `tovik` as a small game and by pygame (PygameScene.py), one
after the other, each on a private Xvfb and pinned to one core, for each N.
Each side measures its own process's CPU time (all its threads) and wall
time over FRAMES frames after a warm-up, at most 60 frames a second; the
table gives the CPU time per frame, the frame rate and the ratio of the CPU
times. With several runs the sides alternate and the medians are reported.

    game_bench.py --tovik PATH [--counts 100,1000,5000] [--runs 3]
                  [--frames 300] [--warmup 60] [--core N]

The core is the first one this process may run on unless --core (or
TOVIK_BENCH_CORE) names one; the X server runs on the others.
"""

import argparse
import json
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import BenchLayout  # noqa: E402

# Debian's interpreter, which has Debian's pygame, whatever python3 is first on PATH.
PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable


def write_png(path, width, height, rows, alpha):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        out.write(chunk(b"IEND", b""))


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(text)


# The title names the instance tovik refuses to start twice: one of its own
# a run, so a run beside another (or beside a game) still starts.
GAME_INI = """[GAME]
Title=TovikGameBench%d
ResourceResolutionWidth=640
ResourceResolutionHeight=480
Width=640
Height=480
Bits=32
Fullscreen=0
PersonalityModule=Personality
InitFunction=onInit
UpdateFunction=onUpdate
FinilizeFunction=onFinalize
DefaultArrow=Default
ResourceFile=Resources.xml
"""

APPLICATION = """<?xml version="1.0" encoding="UTF-8"?>
<Application>
    <BaseDir Value="./"/>
    <Game File="Game.ini"/>
</Application>
"""

RESOURCES = """<?xml version="1.0" encoding="UTF-8"?>
<Resources>
    <Scripts Path="Scripts"/>
    <Resource Path="Data/Packs">
        <Bench/>
    </Resource>
    <Scenes Path="Scenes">
        <Bench/>
    </Scenes>
    <Arrows Path="Arrows">
        <Default/>
    </Arrows>
</Resources>
"""

PACK = """<?xml version="1.0" encoding="UTF-8"?>
<DataBlock>
    <Resource Name="Backdrop" Type="ResourceImageDefault"><File Path="Images/Backdrop.png"/></Resource>
    <Resource Name="Sprite" Type="ResourceImageDefault"><File Path="Images/Sprite.png"/></Resource>
</DataBlock>
"""

PERSONALITY = """import Tovik


def onInit():
    Tovik.setCurrentScene("Bench", False)
    return True


def onUpdate(timing):
    pass


def onFinalize():
    pass
"""


def make_game(folder, images):
    """The game folder without its scene's size: write_scene adds that."""
    write(os.path.join(folder, "Game.ini"), GAME_INI % os.getpid())
    write(os.path.join(folder, "application.xml"), APPLICATION)
    write(os.path.join(folder, "Resources.xml"), RESOURCES)
    write(os.path.join(folder, "Data", "Packs", "Bench.resource"), PACK)
    write(os.path.join(folder, "Scripts", "Personality.py"), PERSONALITY)
    write(os.path.join(folder, "Arrows", "Default", "Arrow.py"), "import Tovik\n\n\nclass Arrow(Tovik.Arrow):\n    pass\n")
    write(os.path.join(folder, "Arrows", "Default", "Arrow.xml"), "<Arrow/>\n")
    shutil.copy(os.path.join(HERE, "BenchLayout.py"), os.path.join(folder, "Scripts", "BenchLayout.py"))
    os.makedirs(os.path.join(folder, "Scenes", "Bench"), exist_ok=True)
    shutil.copy(os.path.join(HERE, "TovikScene.py"), os.path.join(folder, "Scenes", "Bench", "Scene.py"))
    shutil.copytree(images, os.path.join(folder, "Data", "Images"))


def write_scene(folder, count, warmup, frames, result):
    nodes = "".join(
        '        <Node Name="S%d" Type="Sprite"><ImageMap Name="Sprite"/>'
        '<Transformation Value="1;0;0;1;%r;%r"/></Node>\n' % (i, s[0], s[1])
        for i, s in enumerate(BenchLayout.sprites(count)))
    write(os.path.join(folder, "Scenes", "Bench", "Scene.xml"),
          '<?xml version="1.0" encoding="UTF-8"?>\n<Scene>\n    <Node Name="Main" Type="Layer2D">\n'
          '        <Main Value="1"/>\n        <Size Value="640;480"/>\n'
          '        <Node Name="Backdrop" Type="Sprite"><ImageMap Name="Backdrop"/></Node>\n'
          + nodes + '    </Node>\n</Scene>\n')
    write(os.path.join(folder, "Scripts", "BenchConfig.py"),
          "COUNT = %d\nWARMUP = %d\nFRAMES = %d\nRESULT = %r\n" % (count, warmup, frames, result))


class Xvfb:
    def __init__(self, cpus):
        read, written = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(written), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(written,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=(lambda: os.sched_setaffinity(0, cpus)) if cpus else None)
        os.close(written)
        with os.fdopen(read) as answer:
            number = answer.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number

    def stop(self):
        self.process.terminate()
        self.process.wait()


def run_side(command, cwd, env, core, result, seconds):
    if os.path.exists(result):
        os.remove(result)
    process = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               preexec_fn=lambda: os.sched_setaffinity(0, {core}))
    try:
        _, errors = process.communicate(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        _, errors = process.communicate()
    if not os.path.exists(result):
        sys.stderr.write("game_bench: %s left no result (exit %s)\n%s\n" % (command[0], process.returncode,
                                                                              errors.decode(errors="replace")[-2000:]))
        return None
    with open(result) as answer:
        return json.load(answer)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tovik", required=True)
    parser.add_argument("--counts", default="100,1000,5000")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--frames", type=int, default=300)
    parser.add_argument("--warmup", type=int, default=60)
    parser.add_argument("--core", type=int, default=int(os.environ.get("TOVIK_BENCH_CORE", "-1")))
    parser.add_argument("--side", choices=["both", "tovik", "pygame"], default="both")
    args = parser.parse_args()

    allowed = sorted(os.sched_getaffinity(0))
    core = args.core if args.core >= 0 else allowed[0]
    others = set(range(os.cpu_count() or 1)) - {core}
    counts = [int(c) for c in args.counts.split(",")]

    work = tempfile.mkdtemp(prefix="tovik-game-bench-")
    xvfb = None
    try:
        images = os.path.join(work, "images")
        os.makedirs(images)
        write_png(os.path.join(images, "Backdrop.png"), BenchLayout.WIDTH, BenchLayout.HEIGHT,
                  BenchLayout.backdrop_pixels(), False)
        write_png(os.path.join(images, "Sprite.png"), BenchLayout.SPRITE, BenchLayout.SPRITE,
                  BenchLayout.sprite_pixels(), True)
        game = os.path.join(work, "game")
        make_game(game, images)
        result = os.path.join(work, "result.json")

        xvfb = Xvfb(others)
        env = dict(os.environ)
        env.update({"DISPLAY": xvfb.display, "HOME": os.path.join(work, "home"), "ALSOFT_DRIVERS": "null",
                    "SDL_AUDIODRIVER": "dummy", "XDG_DATA_HOME": os.path.join(work, "home", "data")})
        env.pop("XAUTHORITY", None)
        seconds = 60 + 2 * (args.frames + args.warmup) / 10

        print("game_bench: %d frames after %d, core %d, %d run(s); CPU ms per frame (median), frames a second"
              % (args.frames, args.warmup, core, args.runs))
        print("%8s %12s %10s %12s %10s %8s" % ("sprites", "tovik_ms", "tovik_fps", "pygame_ms", "pygame_fps", "ratio"))
        for count in counts:
            write_scene(game, count, args.warmup, args.frames, result)
            figures = {"tovik": [], "pygame": []}
            for _ in range(args.runs):
                if args.side in ("both", "tovik"):
                    figures["tovik"].append(run_side([args.tovik], game, env, core, result, seconds))
                if args.side in ("both", "pygame"):
                    figures["pygame"].append(run_side(
                        [PYTHON, os.path.join(HERE, "PygameScene.py"), os.path.join(game, "Scripts"), images,
                         str(count), str(args.warmup), str(args.frames), result], work, env, core, result, seconds))

            def median(side, key):
                values = [f[key] for f in figures[side] if f]
                return statistics.median(values) if values else float("nan")

            tovik_ms, pygame_ms = median("tovik", "cpu_ms"), median("pygame", "cpu_ms")
            print("%8d %12.2f %10.1f %12.2f %10.1f %8.2f" % (count, tovik_ms, median("tovik", "fps"), pygame_ms,
                                                           median("pygame", "fps"), tovik_ms / pygame_ms))
            sys.stdout.flush()
    finally:
        if xvfb:
            xvfb.stop()
        if not os.environ.get("TOVIK_BENCH_KEEP"):
            shutil.rmtree(work, ignore_errors=True)


main()
