# The sample game's personality module: the engine calls onInit once at
# start-up (the game starts only when it answers True), onUpdate every frame
# with the frame time in milliseconds, and onFinalize when the game ends; it
# asks onHandleKeyEvent first about every key. What it prints goes to
# Tovik.log (and to the console with -console).

import Tovik

REPORT_EVERY_MS = 5000.0

# F2 saves what the window shows as "screenshot.png" in the user data folder.
KEY_F2 = 0x3C
SCREEN_WIDTH = 640
SCREEN_HEIGHT = 480

# The looping playlist and the click of the pack Data/Packs/Sample.resource.
MUSIC = "SampleMusic"
MUSIC_VOLUME = 0.8
FADE_IN_MS = 2000.0
CLICK = "Click"

frames = 0
elapsed = 0.0
since_report = 0.0
faded_in = False
click = None


class Click(Tovik.SoundEmitter):
    """The sound every mouse click makes; it says when it has played."""

    def onStopped(self, node):
        print("Tovik sample: the click has played")


def onInit():
    print("Tovik sample: hello at", Tovik.getTimeString())
    print("Tovik sample: a die rolls", Tovik.randint(1, 7))
    startMusic()
    makeClick()
    return True


def startMusic():
    # From silence up to the music's volume: the playlist fades in.
    Tovik.musicSetVolume(0.0)
    Tovik.musicPlayList(MUSIC)
    Tovik.musicVolumeTo(FADE_IN_MS, MUSIC_VOLUME)
    print("Tovik sample: music %s of %d tracks" % (Tovik.musicGetPlaying(), Tovik.musicGetNumTracks()))


def makeClick():
    global click
    click = Click()
    click.setListener(click)
    click.setSoundResource(CLICK)
    click.activate()


def onHandleMouseButtonEvent(button, pressed):
    if pressed and click is not None:
        click.play()
        print("Tovik sample: click, playing", click.isPlaying())
    # The click only sounds: the game still gets the button.
    return False


def onUpdate(timing):
    global frames, elapsed, since_report, faded_in
    frames += 1
    elapsed += timing
    since_report += timing
    if not faded_in and Tovik.musicGetVolume() >= MUSIC_VOLUME:
        faded_in = True
        print("Tovik sample: the music has faded in after %.1f s" % (elapsed / 1000.0))
    if since_report >= REPORT_EVERY_MS:
        print("Tovik sample: %d frames in %.1f s" % (frames, elapsed / 1000.0))
        since_report = 0.0


def onHandleKeyEvent(key, char, isDown):
    if key != KEY_F2:
        return False
    if isDown:
        shot = Tovik.createShot("Screenshot", Tovik.vec2f(0, 0), Tovik.vec2f(SCREEN_WIDTH, SCREEN_HEIGHT))
        Tovik.writeImageToFile("Screenshot", 0, "screenshot.png")
        # The sprite showing the shot belongs to no layer: it is not kept.
        if shot is not None:
            shot.destroy()
        print("Tovik sample: screenshot saved")
    return True


def onFinalize():
    global click
    Tovik.musicStop()
    if click is not None:
        click.destroy()
        click = None
    print("Tovik sample: goodbye after %d frames" % frames)
