# The menu: Play changes to the play field and Yard to the physics yard (the
# menu stays, to come back to), Quit ends the game. A row of stars counts the
# account's visits.

import Tovik
import Buttons

MAX_STARS = 28


def play():
    Tovik.setCurrentScene("Play", False)


def yard():
    Tovik.setCurrentScene("Yard", False)


class Scene(Tovik.Scene):
    def __init__(self):
        self.buttons = [Buttons.Button("Play", play), Buttons.Button("Yard", yard),
                        Buttons.Button("Quit", Tovik.quitApplication)]

    def onLoader(self):
        visits = int(Tovik.getSetting("Visits") or "0")
        for index in range(min(visits, MAX_STARS)):
            star = Tovik.createNodeFromXml('<Node Name="Star%d" Type="Sprite"><ImageMap Name="Star"/></Node>' % index)
            star.setLocalPosition(Tovik.vec2f(20 + 22 * index, 440))
            self.layerAppend("Main", star)

    def onActivate(self):
        Buttons.listen(self, "PlayButton", self.buttons[0])
        Buttons.listen(self, "YardButton", self.buttons[1])
        Buttons.listen(self, "QuitButton", self.buttons[2])
        print("Tovik sample: in the menu")
