#pragma once

namespace Tovik
{
    // The script events, by number. The comment of each names the script
    // method it is registered under and the argument format it is raised
    // with ("O" a script object, "I" unsigned, "i" signed, "f" float, "b" a
    // 0-or-1 flag); "asked" events must answer True or False.
    enum EEventName
    {
        EVENT_ANIMATION_END = 0,        // "onAnimationEnd" (O)
        EVENT_FRAME_END,                // "onFrameEnd" (OI)
        EVENT_EMITTER_END,              // "onEmitterEnd" (O)
        EVENT_EMITTER_STOP,             // "onEmitterStop" (O)
        EVENT_MOVE_END,                 // "onMoveEnd" (O); entities ()
        EVENT_MOVE_STOP,                // "onMoveStop" (O); entities ()
        EVENT_ROTATE_END,               // "onRotateEnd" ()
        EVENT_ROTATE_STOP,              // "onRotateStop" ()
        EVENT_SCALE_END,                // "onScaleEnd" ()
        EVENT_SCALE_STOP,               // "onScaleStop" ()
        EVENT_UPDATE,                   // "onUpdate" (f), time step in ms
        EVENT_COLLIDE,                  // "onCollide" (OOffff)
        EVENT_KEY,                      // "onHandleKeyEvent" asked (IIb), hot spots (OIIb)
        EVENT_MOUSE_BUTTON,             // "onHandleMouseButtonEvent" asked (Ib), hot spots (OIb)
        EVENT_MOUSE_MOVE,               // "onHandleMouseMove" asked (ffi), hot spots (Offi)
        EVENT_MOUSE_BUTTON_END,         // "onHandleMouseButtonEventEnd" asked (Ib)
        EVENT_GLOBAL_MOUSE_BUTTON,      // "onGlobalHandleMouseButtonEvent" asked (OIb)
        EVENT_GLOBAL_MOUSE_MOVE,        // "onGlobalHandleMouseMove" asked (Offi)
        EVENT_GLOBAL_KEY,               // "onGlobalHandleKeyEvent" asked (OIIb)
        EVENT_LEAVE,                    // "onLeave" (O); scenes "onMouseLeave" asked ()
        EVENT_ENTER,                    // "onEnter" (O); scenes "onMouseEnter" asked ()
        EVENT_YAW_TIME_END,             // "onYawTimeEnd" (O)
        EVENT_PITCH_TIME_END,           // "onPitchTimeEnd" (O)
        EVENT_SOUND_STOPPED,            // "onStopped" (O)
        EVENT_SOUND_PAUSED,             // "onPaused" (O)
        EVENT_COLOR_END,                // "onColorEnd" (O)
        EVENT_COLOR_STOP,               // "onColorStop" (O)
        EVENT_VIDEO_END,                // "onVideoEnd" (O)
        EVENT_FOCUS                     // "onFocus" asked (b)
    };
}
