# The scene both sides of the game benchmark play: a 640 x 480 window, an
# opaque backdrop and COUNT 32 x 32 alpha sprites, each with a speed of its
# own in pixels a millisecond, bouncing inside the window. Positions and
# speeds come from one small generator, so both sides move the same sprites
# the same way, to the same sub-pixel positions.

WIDTH, HEIGHT = 640, 480
SPRITE = 32
RIGHT, BOTTOM = float(WIDTH - SPRITE), float(HEIGHT - SPRITE)


def sprites(count):
    """[x, y, vx, vy] for each sprite."""
    seed = 12345
    out = []
    for _ in range(count):
        values = []
        for _ in range(4):
            seed = (seed * 214013 + 2531011) & 0xFFFFFFFF
            values.append(((seed >> 16) & 0x7FFF) / 32767.0)
        x, y = values[0] * RIGHT, values[1] * BOTTOM
        vx, vy = (values[2] - 0.5) * 0.4, (values[3] - 0.5) * 0.4
        out.append([x, y, vx, vy])
    return out


def sprite_pixels():
    """The sprite's RGBA rows: a disc, opaque inside, a soft rim, clear corners."""
    rows = []
    for y in range(SPRITE):
        row = bytearray()
        for x in range(SPRITE):
            d = ((x - 15.5) ** 2 + (y - 15.5) ** 2) ** 0.5
            a = 1.0 if d < 12 else (0.0 if d > 16 else (16 - d) / 4)
            row += bytes(((x * 8) & 0xFF, (y * 8) & 0xFF, 0x80, int(a * 255 + 0.5)))
        rows.append(bytes(row))
    return rows


def backdrop_pixels():
    """The backdrop's RGB rows: a gradient."""
    return [bytes(v for x in range(WIDTH) for v in ((x * 255) // WIDTH, (y * 255) // HEIGHT, 0x60))
            for y in range(HEIGHT)]


class Meter:
    """CPU and wall time over `frames` frames after `warmup` frames; then
    `done` is set and `result` holds the figures."""

    def __init__(self, warmup, frames):
        import time
        self.time = time
        self.warmup, self.frames = warmup, frames
        self.count = 0
        self.done = False
        self.result = None

    def frame(self):
        self.count += 1
        if self.count == self.warmup:
            self.cpu0, self.wall0 = self.time.process_time(), self.time.perf_counter()
        elif self.count == self.warmup + self.frames:
            cpu = self.time.process_time() - self.cpu0
            wall = self.time.perf_counter() - self.wall0
            self.result = {"cpu_ms": cpu * 1000.0 / self.frames, "fps": self.frames / wall}
            self.done = True
