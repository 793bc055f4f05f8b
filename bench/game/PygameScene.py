# The game benchmark's scene in pygame, drawn with its blits: the backdrop,
# then each sprite moved and blitted, then the flip, at most 60 frames a
# second. Usage: PygameScene.py SCRIPTS_FOLDER IMAGES_FOLDER COUNT WARMUP FRAMES RESULT
import json
import os
import sys

sys.path.insert(0, sys.argv[1])
os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
os.environ["PYGAME_HIDE_SUPPORT_PROMPT"] = "1"

import pygame  # noqa: E402

import BenchLayout  # noqa: E402


def main():
    images, count, warmup, frames, result = sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), sys.argv[6]
    pygame.display.init()
    screen = pygame.display.set_mode((BenchLayout.WIDTH, BenchLayout.HEIGHT))
    backdrop = pygame.image.load(os.path.join(images, "Backdrop.png")).convert()
    image = pygame.image.load(os.path.join(images, "Sprite.png")).convert_alpha()
    sprites = BenchLayout.sprites(count)
    right, bottom = BenchLayout.RIGHT, BenchLayout.BOTTOM
    meter = BenchLayout.Meter(warmup, frames)
    clock = pygame.time.Clock()
    timing = 0.0
    blit = screen.blit
    while not meter.done:
        pygame.event.pump()
        blit(backdrop, (0, 0))
        for s in sprites:
            x = s[0] + s[2] * timing
            y = s[1] + s[3] * timing
            if x < 0.0 or x > right:
                s[2] = -s[2]
                x = min(max(x, 0.0), right)
            if y < 0.0 or y > bottom:
                s[3] = -s[3]
                y = min(max(y, 0.0), bottom)
            s[0] = x
            s[1] = y
            blit(image, (x, y))
        pygame.display.flip()
        timing = float(clock.tick(60))
        meter.frame()
    with open(result, "w") as out:
        json.dump(meter.result, out)
    pygame.quit()


main()
