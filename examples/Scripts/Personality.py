# The sample game's personality module: the engine calls onInit once at
# start-up (the game starts only when it answers True), onUpdate every frame
# with the frame time in milliseconds, and onFinalize when the game ends; it
# asks onHandleKeyEvent first about every key. What it prints goes to
# Tovik.log (and to the console with -console).
#
# The player's account is made at the first start; its setting "Visits"
# counts the starts and is saved in the account's settings.ini, in the user
# data folder, so the next start reads it back. The engine keeps the
# player's choice of window or full screen (Alt+Enter) in the setting
# "FullScreen", which the next start applies.

import Tovik
import Buttons

ACCOUNT = "Player"
REPORT_EVERY_MS = 5000.0

# F2 saves what the window shows as "screenshot.png" in the user data folder.
KEY_F2 = 0x3C
SCREEN_WIDTH = 640
SCREEN_HEIGHT = 480

# The font of every scene's words, the menu's frame and the particle
# effects, kept compiled while the game runs rather than made again at each
# scene change (each would register its images again, and be told that they
# are there already).
KEPT = ("SampleFont", "MenuFrame", "Effects")

# The looping playlist of the pack Data/Packs/Sample.resource, which fades
# in from silence.
MUSIC = "SampleMusic"
MUSIC_VOLUME = 0.8
FADE_IN_MS = 2000.0

frames = 0
elapsed = 0.0
since_report = 0.0
music_started = False
faded_in = False
kept = []


def applyVisits(key, value):
    print("Tovik sample: %s is %s" % (key, value))


def applyFullScreen(key, value):
    fullscreen = value == "1"
    if Tovik.getFullscreenMode() != fullscreen:
        Tovik.setFullscreenMode(fullscreen)
    print("Tovik sample: %s is %s" % (key, value))


def onCreateAccount(name):
    # The account is current while its settings are declared.
    Tovik.addSetting("Visits", "0", applyVisits)
    Tovik.addSetting("FullScreen", "0", applyFullScreen)


def onInit():
    print("Tovik sample: hello at", Tovik.getTimeString())
    if Tovik.getCurrentAccountName() == "":
        Tovik.createAccount(ACCOUNT)
        print("Tovik sample: made the account", ACCOUNT)
    visits = int(Tovik.getSetting("Visits") or "0") + 1
    Tovik.changeSetting("Visits", str(visits))
    Tovik.saveAccount(Tovik.getCurrentAccountName())
    print("Tovik sample: visit %d of %s" % (visits, Tovik.getCurrentAccountName()))
    kept.extend(name for name in KEPT if Tovik.directResourceCompile(name))
    # The intro comes first; it starts the music and goes on to the menu.
    Tovik.setCurrentScene("Intro", False)
    return True


def startMusic():
    global music_started
    music_started = True
    Tovik.musicSetVolume(0.0)
    Tovik.musicPlayList(MUSIC)
    Tovik.musicVolumeTo(FADE_IN_MS, MUSIC_VOLUME)
    print("Tovik sample: music %s of %d tracks" % (Tovik.musicGetPlaying(), Tovik.musicGetNumTracks()))


def onUpdate(timing):
    global frames, elapsed, since_report, faded_in
    frames += 1
    elapsed += timing
    since_report += timing
    if music_started and not faded_in and Tovik.musicGetVolume() >= MUSIC_VOLUME:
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
    Tovik.musicStop()
    Buttons.release()
    for name in kept:
        Tovik.directResourceRelease(name)
    # The mode the player chose last is what the next start opens in. A game
    # that never started (no display, say) has no account to save.
    if Tovik.getCurrentAccountName() != "":
        Tovik.saveAccount(Tovik.getCurrentAccountName())
    print("Tovik sample: goodbye after %d frames" % frames)
