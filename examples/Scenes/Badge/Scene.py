# The badge the menu shows beside its buttons: a scene of its own, nested in
# the menu as a layer. Its hot spot is picked like the menu's own; a click on
# it turns the star upside down, and the next one back.

import Tovik
import Buttons


class Scene(Tovik.Scene):
    def __init__(self):
        self.button = Buttons.Button("the badge", self.turn)

    def onSubScene(self, parent):
        print("Tovik sample: the badge is nested in", parent.getName())

    def onActivate(self):
        Buttons.listen(self, "BadgeSpot", self.button)

    def turn(self):
        self.getNode("Star").flip(False)
