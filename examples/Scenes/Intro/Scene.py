# The intro: a short clip with its sound (made by tools/make-sample-intro.py)
# plays when the game starts; at its end, or at a click or Escape, the music
# starts and the menu comes.

import Tovik
import Buttons
import Personality


class Scene(Tovik.Scene):
    def __init__(self):
        self.done = False

    def onActivate(self):
        self.getNode("Intro").setListener(self)
        print("Tovik sample: the intro plays")

    def onVideoEnd(self, video):
        self.toMenu("ended")

    def onHandleMouseButtonEvent(self, button, pressed):
        if pressed:
            self.skip("a click")
        return True

    def onHandleKeyEvent(self, key, char, pressed):
        if key != Buttons.ESCAPE:
            return False
        if pressed:
            self.skip("Escape")
        return True

    def skip(self, how):
        if self.done:
            return
        print("Tovik sample: the intro skipped by", how)
        # Stopping raises onVideoEnd, which goes on to the menu.
        self.getNode("Intro").stop()

    def toMenu(self, how):
        if self.done:
            return
        self.done = True
        print("Tovik sample: the intro %s" % how)
        Personality.startMusic()
        Tovik.setCurrentScene("Menu", False)
