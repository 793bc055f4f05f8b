# The one scene: a button in the middle; it prints every key, every move of
# the cursor with where the cursor is, and what the button hears.

import Tovik


class Button:
    def onEnter(self, node):
        print("input: button entered")

    def onLeave(self, node):
        print("input: button left")

    def onHandleMouseButtonEvent(self, node, button, isDown):
        print("input: button %s click %d down %d" % (node.getName(), button, isDown))
        return True


class Scene(Tovik.Scene):
    def onActivate(self):
        self.button = Button()
        self.getNode("Button").setListener(self.button)
        print("input: scene active")

    def onHandleKeyEvent(self, key, char, isDown):
        print("input: scene key 0x%02X char 0x%X down %d" % (key, char, isDown))
        return False

    def onHandleMouseMove(self, x, y, wheel):
        print("input: scene move %g %g %d cursor %g %g" % (x, y, wheel, Tovik.getMouseX(), Tovik.getMouseY()))
        return False

    def onHandleMouseButtonEvent(self, button, isDown):
        return False
