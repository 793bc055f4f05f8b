# A listener for a button's hot spot: it lights the button's sprite (the hot
# spot's parent, dimmed in its scene's description) while the cursor is over
# it and, when the left button is pressed on it, clicks and runs its action.
# A node keeps its listener without a reference, so the scene keeps each of
# its buttons. The scenes beside the menu also share their way back to it.

import Tovik

LIT = Tovik.Color(1.0, 1.0, 1.0, 1.0)
PLAIN = Tovik.Color(0.75, 0.75, 0.75, 1.0)
LEFT_BUTTON = 0
# The input library's key code of Escape (a DirectInput scan code).
ESCAPE = 0x01
# The sound of the pack Data/Packs/Sample.resource.
CLICK = "Click"


class Click(Tovik.SoundEmitter):
    """The buttons' click: a sound emitter of no scene, so that the scene
    change a button starts does not cut it off."""

    def onStopped(self, node):
        print("Tovik sample: the click has played")


click = None


def playClick():
    global click
    if click is None:
        click = Click()
        click.setListener(click)
        click.setSoundResource(CLICK)
        click.activate()
    click.play()


def release():
    """Gives the click back; the game calls it when it ends."""
    global click
    if click is not None:
        click.destroy()
        click = None


class Button:
    def __init__(self, name, action):
        self.name = name
        self.action = action

    def onEnter(self, hotspot):
        hotspot.getParent().setLocalColor(LIT)
        print("Tovik sample: the cursor is over", self.name)

    def onLeave(self, hotspot):
        hotspot.getParent().setLocalColor(PLAIN)
        print("Tovik sample: the cursor left", self.name)

    def onHandleMouseButtonEvent(self, hotspot, button, pressed):
        if button != LEFT_BUTTON or not pressed:
            return False
        print("Tovik sample: clicked", self.name)
        playClick()
        self.action()
        return True


def listen(scene, hotspot, button):
    """Makes the button the listener of the scene's hot spot of that name."""
    scene.getNode(hotspot).setListener(button)


def back():
    """The way back from a scene to the menu, which stays loaded."""
    Tovik.setCurrentScene("Menu", False)


def escapeToMenu(key, pressed):
    """A scene's key handler: Escape goes back to the menu."""
    if key == ESCAPE and pressed:
        print("Tovik sample: Escape pressed")
        back()
        return True
    return False
