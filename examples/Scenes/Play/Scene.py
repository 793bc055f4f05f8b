# The play field: a ball bounces inside the window, faster each time it is
# caught with a click; Escape or the Back button return to the menu.

import Tovik
import Buttons

LEFT, TOP, RIGHT, BOTTOM = 0.0, 50.0, 640.0 - 32.0, 390.0 - 32.0

# Kept here, not on the scene: the scene's buttons hold the actions, and a
# scene that held itself through them would never be freed.
ball = {"speed": [0.21, 0.15], "catches": 0}


def faster():
    ball["catches"] += 1
    # Pixels per millisecond.
    ball["speed"] = [s * 1.25 for s in ball["speed"]]
    print("Tovik sample: caught the ball %d times" % ball["catches"])


class Scene(Tovik.Scene):
    def __init__(self):
        self.buttons = [Buttons.Button("Back", Buttons.back), Buttons.Button("the ball", faster)]

    def onActivate(self):
        Buttons.listen(self, "BackButton", self.buttons[0])
        Buttons.listen(self, "BallSpot", self.buttons[1])
        print("Tovik sample: playing")

    def onUpdate(self, timing):
        node = self.getNode("Ball")
        position = node.getLocalPosition()
        speed = ball["speed"]
        x = Tovik.getVec2fX(position) + speed[0] * timing
        y = Tovik.getVec2fY(position) + speed[1] * timing
        if x < LEFT or x > RIGHT:
            speed[0] = -speed[0]
            x = min(max(x, LEFT), RIGHT)
        if y < TOP or y > BOTTOM:
            speed[1] = -speed[1]
            y = min(max(y, TOP), BOTTOM)
        node.setLocalPosition(Tovik.vec2f(x, y))

    def onHandleKeyEvent(self, key, char, pressed):
        return Buttons.escapeToMenu(key, pressed)
