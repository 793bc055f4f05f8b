# The play field: a ball bounces inside the window, faster each time it is
# caught with a click; the arrow keys push it while they are held; Escape or
# the Back button return to the menu.

import Tovik
import Buttons
import Hills

# The input library's key codes (DirectInput scan codes): each arrow key and
# the way it pushes the ball.
ARROWS = {0xCB: ("left", -1, 0), 0xCD: ("right", 1, 0), 0xC8: ("up", 0, -1), 0xD0: ("down", 0, 1)}
# Pixels per millisecond gained per millisecond held, and the most the ball
# reaches that way along each axis.
PUSH = 0.0005
MOST_SPEED = 1.0
LEFT, TOP, RIGHT, BOTTOM = 0.0, 50.0, 640.0 - 32.0, 390.0 - 32.0

# Kept here, not on the scene: the scene's buttons hold the actions, and a
# scene that held itself through them would never be freed.
ball = {"speed": [0.21, 0.15], "catches": 0, "pushed": set()}


def faster():
    ball["catches"] += 1
    # Pixels per millisecond.
    ball["speed"] = [s * 1.25 for s in ball["speed"]]
    print("Tovik sample: caught the ball %d times" % ball["catches"])


def push(speed, timing):
    """Speeds the ball up along each held arrow key, as the keyboard has it now."""
    for key, (name, dx, dy) in ARROWS.items():
        if not Tovik.isKeyDown(key):
            ball["pushed"].discard(name)
            continue
        if name not in ball["pushed"]:
            ball["pushed"].add(name)
            print("Tovik sample: pushing the ball", name)
        speed[0] = min(max(speed[0] + dx * PUSH * timing, -MOST_SPEED), MOST_SPEED)
        speed[1] = min(max(speed[1] + dy * PUSH * timing, -MOST_SPEED), MOST_SPEED)


class Scene(Tovik.Scene):
    def __init__(self):
        self.buttons = [Buttons.Button("Back", Buttons.back), Buttons.Button("the ball", faster)]

    def onActivate(self):
        Buttons.listen(self, "BackButton", self.buttons[0])
        Buttons.listen(self, "BallSpot", self.buttons[1])
        print("Tovik sample: playing")

    def onUpdate(self, timing):
        Hills.scroll(self, timing)
        speed = ball["speed"]
        push(speed, timing)
        node = self.getNode("Ball")
        position = node.getLocalPosition()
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
