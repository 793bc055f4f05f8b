# The play field's hills scroll left without end: the scene's script moves
# them, and their layer (a Layer2DLoop 640 pixels wide) brings them back into
# its period when they leave it and draws them a second time across its end,
# so the window is always full of hills.

import Tovik

# Pixels per millisecond.
SPEED = 0.04


def scroll(scene, timing):
    hills = scene.getNode("Hills")
    position = hills.getLocalPosition()
    x = Tovik.getVec2fX(position)
    # Positions are kept in single precision: only a leap counts.
    if x > last["x"] + 1.0:
        # The layer moved them on by a whole period since the last frame.
        print("Tovik sample: the hills came round")
    x -= SPEED * timing
    last["x"] = x
    hills.setLocalPosition(Tovik.vec2f(x, Tovik.getVec2fY(position)))


# Where the hills were left the last frame.
last = {"x": 0.0}
