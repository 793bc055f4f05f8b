# The game benchmark's scene as a Tovik scene script: each frame moves every
# sprite node the way PygameScene.py moves its sprites, then measures.
# BenchConfig is written beside it by the driver.
import json

import Tovik

import BenchConfig
import BenchLayout


class Scene(Tovik.Scene):
    def onActivate(self):
        self.sprites = BenchLayout.sprites(BenchConfig.COUNT)
        for i, s in enumerate(self.sprites):
            s.append(self.getNode("S%d" % i))
        self.meter = BenchLayout.Meter(BenchConfig.WARMUP, BenchConfig.FRAMES)

    def onUpdate(self, timing):
        right, bottom = BenchLayout.RIGHT, BenchLayout.BOTTOM
        vec2f = Tovik.vec2f
        for s in self.sprites:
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
            s[4].setLocalPosition(vec2f(x, y))
        meter = self.meter
        if meter.done:
            return
        meter.frame()
        if meter.done:
            with open(BenchConfig.RESULT, "w") as out:
                json.dump(meter.result, out)
            Tovik.quitApplication()
