# The menu: Play changes to the play field and Yard to the physics yard (the
# menu stays, to come back to), Quit ends the game. A window frame fits
# round the paragraph. A row of stars counts the account's visits. Its
# words come from the text pack, each with the font and spacing the pack
# gives it. What the player types shows below the hint, as the Unicode text
# the keys typed, until Enter writes it to the log. A click sends sparks
# flying where it lands.

import Tovik
import Buttons
import Turntable
import Sparks

MAX_STARS = 28
# Pixels between the paragraph and its frame.
FRAME_MARGIN = 4

# The input library's key codes (DirectInput scan codes).
KEY_ENTER = 0x1C
KEY_BACKSPACE = 0x0E

# Text field, key in the text pack.
TEXTS = (("Heading", "SampleHeading"), ("Paragraph", "SampleParagraph"), ("Hint", "SampleHint"))


def play():
    Tovik.setCurrentScene("Play", False)


def yard():
    Tovik.setCurrentScene("Yard", False)


class Scene(Tovik.Scene):
    def __init__(self):
        self.buttons = [Buttons.Button("Play", play), Buttons.Button("Yard", yard),
                        Buttons.Button("Quit", Tovik.quitApplication)]
        self.typed = ""

    def onLoader(self):
        visits = int(Tovik.getSetting("Visits") or "0")
        for index in range(min(visits, MAX_STARS)):
            star = Tovik.createNodeFromXml('<Node Name="Star%d" Type="Sprite"><ImageMap Name="Star"/></Node>' % index)
            star.setLocalPosition(Tovik.vec2f(20 + 22 * index, 440))
            self.layerAppend("Main", star)

    def onActivate(self):
        # Shown now that the fields have their font: the spacing the pack
        # gives lays their text out at once.
        for name, key in TEXTS:
            self.getNode(name).setTextByKey(key)
        for button in ("Play", "Yard", "Quit"):
            self.getNode(button).getChildren("Label", False).setTextByKey("Sample" + button)
        heading = self.getNode("Heading")
        paragraph = self.getNode("Paragraph")
        lines = round(Tovik.getVec2fY(paragraph.getLength()) / paragraph.getHeight())
        print("Tovik sample: the title is %s, the paragraph %d lines" % (heading.getText(), lines))
        self.frameParagraph(paragraph)

        Buttons.listen(self, "PlayButton", self.buttons[0])
        Buttons.listen(self, "YardButton", self.buttons[1])
        Buttons.listen(self, "QuitButton", self.buttons[2])
        Turntable.start(self.getNode("Turntable"))
        print("Tovik sample: in the menu")

    def frameParagraph(self, paragraph):
        # The frame's client area is the text's extent and a margin round it;
        # its corner piece gives the frame's thickness.
        frame = self.getNode("ParagraphFrame")
        length = paragraph.getLength()
        frame.setClientSize(Tovik.vec2f(Tovik.getVec2fX(length) + 2 * FRAME_MARGIN,
                                        Tovik.getVec2fY(length) + 2 * FRAME_MARGIN))
        corner = frame.getTileSize(1)
        at = paragraph.getLocalPosition()
        frame.setLocalPosition(Tovik.vec2f(Tovik.getVec2fX(at) - FRAME_MARGIN - Tovik.getVec2fX(corner),
                                           Tovik.getVec2fY(at) - FRAME_MARGIN - Tovik.getVec2fY(corner)))
        size = frame.getWindowSize()
        print("Tovik sample: the paragraph's frame is %d x %d" % (Tovik.getVec2fX(size), Tovik.getVec2fY(size)))

    def onHandleMouseButtonEvent(self, button, pressed):
        # The buttons under the click still get it.
        if button == Buttons.LEFT_BUTTON and pressed:
            Sparks.burst(self, Tovik.getMouseX(), Tovik.getMouseY())
        return False

    def onHandleKeyEvent(self, key, char, pressed):
        if not pressed:
            return False
        if key == KEY_ENTER:
            if self.typed:
                print("Tovik sample: typed %r" % self.typed)
            self.typed = ""
        elif key == KEY_BACKSPACE:
            self.typed = self.typed[:-1]
        elif char >= 0x20:
            self.typed += chr(char)
        else:
            return False
        self.getNode("Typed").setText(self.typed)
        return True
