# Sparks where the player clicks: one emitter node of the effect "Sparks" a
# click, which goes once its sparks have burnt out. The effect file is
# Data/Particles/Effects.plume, made by tools/make-sample-particles.py.

import Tovik

# The container of the pack Data/Packs/Particles.resource.
EFFECTS = "Effects"


class Sparks(Tovik.Emitter):
    """One burst, its own listener."""

    def onEmitterEnd(self, node):
        print("Tovik sample: the sparks have burnt out")
        self.destroy()


def burst(scene, x, y):
    """Sparks at the point of the scene's layer Main."""
    sparks = Sparks()
    sparks.setResource(EFFECTS)
    sparks.setEmitter("Sparks")
    sparks.setListener(sparks)
    sparks.setLocalPosition(Tovik.vec2f(x, y))
    scene.layerAppend("Main", sparks)
    sparks.activate()
    sparks.play()
    print("Tovik sample: sparks at %d, %d" % (x, y))
