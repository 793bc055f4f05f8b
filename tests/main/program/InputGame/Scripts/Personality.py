# A game that prints what its scripts see of the keyboard and the mouse, one
# line each, for the program's input test to read back from Tovik.log. The
# personality module hears every key first and lets the scene have it.

import Tovik

# The input library's key codes (DirectInput scan codes).
KC_SPACE = 0x39

space_held = False


def onInit():
    # Codes no keyboard has: the input system refuses them with a log line.
    print("input: outside the table", Tovik.isKeyDown(300), Tovik.isKeyDown(-1))
    Tovik.setCurrentScene("Menu", False)
    return True


def onUpdate(timing):
    global space_held
    held = Tovik.isKeyDown(KC_SPACE)
    if held != space_held:
        space_held = held
        print("input: space held", held)


def onHandleKeyEvent(key, char, isDown):
    print("input: personality key 0x%02X char 0x%X down %d" % (key, char, isDown))
    return False


def onFinalize():
    print("input: finalize")
