# The yard: crates fall under gravity onto the floor and the hill, each
# saying in the log what it landed on and, once still, what it rests on. Drop lets one more crate fall from the top, the mouse
# drags a crate it presses on, Escape or the Back button return to the menu.

import Tovik
import Buttons
import Crate

MOST_CRATES = 12

# Crate1 comes with the scene's description.
crates = {"count": 1}


def drop():
    if crates["count"] == MOST_CRATES:
        print("Tovik sample: the yard is full")
        return
    crates["count"] += 1
    x = Tovik.randint(120, 520)
    crate = Tovik.createEntity("Crate", Tovik.vec2f(x, 60), Tovik.vec2f(1, 0))
    crate.setName("Crate%d" % crates["count"])
    # A new entity is in no layer yet.
    Tovik.getCurrentScene().layerAppend("Main", crate)
    crate.activate()
    print("Tovik sample: dropped", crate.getName())


class Scene(Tovik.Scene):
    def __init__(self):
        self.buttons = [Buttons.Button("Drop", drop), Buttons.Button("Back", Buttons.back)]

    def onActivate(self):
        Buttons.listen(self, "DropButton", self.buttons[0])
        Buttons.listen(self, "BackButton", self.buttons[1])
        print("Tovik sample: in the yard")

    def onUpdate(self, timing):
        Crate.watch(timing)

    def onDeactivate(self):
        # The joint goes with the world when the yard is left.
        Crate.letGo()

    def onHandleMouseButtonEventEnd(self, button, pressed):
        if button == Crate.LEFT_BUTTON and not pressed:
            Crate.letGo()
        return False

    def onHandleKeyEvent(self, key, char, pressed):
        return Buttons.escapeToMenu(key, pressed)
