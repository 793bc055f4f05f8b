# A crate of the yard, an entity type: its body falls under gravity, and the
# first time it touches something it lights up and says in the log what it
# landed on. Pressed with the left button, a mouse joint holds it where it
# was grabbed and drags it with the cursor until the button is let go.

import Tovik

LEFT_BUTTON = 0
LANDED = Tovik.Color(1.0, 1.0, 1.0, 1.0)

# The crate the mouse holds and its joint, while there is one.
held = []


def letGo():
    if held:
        crate, joint = held
        del held[:]
        Tovik.destroyJoint(joint)
        print("Tovik sample: let go of", crate.getName())


class Crate(Tovik.Entity):
    def __init__(self):
        self.landed = False

    def onActivate(self):
        self.getChildren("Grip", False).setListener(self)

    def onEnter(self, hotspot):
        print("Tovik sample: the cursor is over", self.getName())

    def onLeave(self, hotspot):
        print("Tovik sample: the cursor left", self.getName())

    def onCollide(self, me, other, x, y, normalX, normalY):
        if self.landed:
            return
        self.landed = True
        self.getChildren("Look", False).setLocalColor(LANDED)
        what = other.getName() if other is not None else "something"
        print("Tovik sample: %s landed on %s" % (self.getName(), what))

    def onHandleMouseButtonEvent(self, hotspot, button, pressed):
        if button != LEFT_BUTTON or not pressed:
            return False
        letGo()
        joint = Tovik.createMouseJoint(self, int(Tovik.getMouseX()), int(Tovik.getMouseY()))
        if joint is None:
            return False
        held[:] = [self, joint]
        print("Tovik sample: holding", self.getName())
        return True
