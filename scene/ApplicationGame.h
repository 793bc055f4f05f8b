#pragma once

#include "foundation/Resolution.h"
#include "mt/vec2f.h"

#include <string>

namespace Tovik
{
    // What Application asks of the game it loads and drives: the game file's
    // settings, the start-up calls, the frame and the input and window
    // events. The game subsystem implements it and hands it over through the
    // game seam of ApplicationSubsystems, which also deletes it.
    class ApplicationGame
    {
    public:
        // Start-up, in this order.
        virtual bool loader( const std::string & _path ) = 0;
        virtual void registerResources( const std::string & _baseDir ) = 0;
        virtual bool loadPersonality() = 0;
        virtual bool init() = 0;

        // The game file's settings.
        virtual std::string getTitle() const = 0;
        virtual bool getFullscreen() const = 0;
        virtual const Resolution & getResourceResolution() const = 0;
        virtual const Resolution & getResolution() const = 0;
        virtual int getBits() const = 0;
        virtual int getFSAAType() const = 0;
        virtual int getFSAAQuality() const = 0;
        virtual bool getTextureFiltering() const = 0;
        virtual bool getHasWindowPanel() const = 0;

        // The frame: time in milliseconds; debug-drawing bits.
        virtual void update( float _time ) = 0;
        virtual void render( unsigned int _debugMask ) = 0;

        // Input and window events; true when consumed.
        virtual bool handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown ) = 0;
        virtual bool handleMouseButtonEvent( unsigned int _button, bool _isDown ) = 0;
        virtual bool handleMouseMove( float _x, float _y, int _whell ) = 0;
        virtual void handleMouseEnter() = 0;
        virtual void handleMouseLeave() = 0;
        virtual void onFocus( bool _focus ) = 0;
        virtual void onFullscreen( bool _fullscreen ) = 0;

        // The player's cursor node, which follows the mouse when it is freed.
        virtual bool hasArrow() const = 0;
        virtual void setArrowPosition( const mt::vec2f & _position ) = 0;

    protected:
        ~ApplicationGame() = default;
    };
}
