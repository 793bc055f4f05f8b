#pragma once

namespace Tovik
{
    // The drawing node classes of the engine module, each a node kind's
    // script class: "TextField" (text in a bitmap font, set directly or by
    // text-pack key), "Sprite" (an image frame, its crop, colour and flips),
    // "Animation" (a sprite whose frame follows an animation
    // resource), which inherits the sprite's methods, "Video" (a video
    // with its sound track: play, stop, pause) and "Window" (a nine-piece
    // frame around a client area).
    class ScriptDrawingClasses
    {
    public:
        static void wrapTextField( const char * _name );
        static void wrapSprite( const char * _name );
        static void wrapAnimation( const char * _name );
        static void wrapVideo( const char * _name );
        static void wrapWindow( const char * _name );
    };
}
