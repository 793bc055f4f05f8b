# A crate of the yard, an entity type: its body falls under gravity, and the
# first time it touches something it lights up and says in the log what it
# landed on; once it has stayed still for a while, it says what it rests on.
# Pressed with the left button, a mouse joint holds it where it was grabbed
# and drags it with the cursor until the button is let go.

import Tovik

LEFT_BUTTON = 0
LANDED = Tovik.Color(1.0, 1.0, 1.0, 1.0)

# The crate the mouse holds and its joint, while there is one.
held = []

# The crates in the yard now, and how long (ms) one must stay below
# STILL_SPEED (pixels per second) to rest.
crates = []
STILL_SPEED = 1.0
STILL_TIME = 500.0


def watch(timing):
    """Tells, once for each crate, what it came to rest on."""
    for crate in crates:
        crate.watch(timing)


def letGo():
    if held:
        crate, joint = held
        del held[:]
        Tovik.destroyJoint(joint)
        print("Tovik sample: let go of", crate.getName())


class Crate(Tovik.Entity):
    def __init__(self):
        self.landed = False
        self.touching = None
        self.still = 0.0
        self.rested = False

    def onActivate(self):
        self.getChildren("Grip", False).setListener(self)
        crates.append(self)

    def onDeactivate(self):
        if self in crates:
            crates.remove(self)

    def watch(self, timing):
        if self.rested or not self.landed:
            return
        velocity = self.getLinearVelocity()
        if Tovik.sqrtf(Tovik.getVec2fX(velocity) ** 2 + Tovik.getVec2fY(velocity) ** 2) >= STILL_SPEED:
            self.still = 0.0
            return
        self.still += timing
        if self.still >= STILL_TIME:
            self.rested = True
            print("Tovik sample: %s rests on %s" % (self.getName(), self.touching))

    def onEnter(self, hotspot):
        print("Tovik sample: the cursor is over", self.getName())

    def onLeave(self, hotspot):
        print("Tovik sample: the cursor left", self.getName())

    def onCollide(self, me, other, x, y, normalX, normalY):
        what = other.getName() if other is not None else "something"
        self.touching = what
        if self.landed:
            return
        self.landed = True
        self.getChildren("Look", False).setLocalColor(LANDED)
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
