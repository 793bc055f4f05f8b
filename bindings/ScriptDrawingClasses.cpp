/*
 * Builds the script classes of the drawing node kinds. Each function creates a ScriptKindClass
 * under the given name and chains calls that tie a script name to a C++ member function. The class
 * object is a temporary that ends with the statement; when a script later makes a node, the
 * adoption code finds the type again through a static scope and gives the node that type's name.
 * The bases argument decides which methods a kind inherits.
 */
#include "bindings/ScriptDrawingClasses.h"

#include "bindings/ScriptKindClass.h"

#include "nodes/Animation.h"
#include "nodes/Sprite.h"
#include "nodes/TextField.h"
#include "nodes/Video.h"
#include "nodes/Window.h"

namespace Tovik
{
    // The strings are what scripts call, so a C++ method can be renamed freely while its string
    // stays, but a changed string breaks the scripts that use it. Each address must name a single
    // function: a method that gains an overload needs a cast here before it compiles again.
    void ScriptDrawingClasses::wrapTextField( const char * _name )
    {
        // "colorTo", "alphaTo" and "setAlpha" are the field's own: colorTo
        // leaves the outline alone and setAlpha the children, and they
        // replace the inherited ones.
        ScriptKindClass<TextField, pyshim::bases<Node>>( _name )
            .def( "setText", &TextField::setText )
            .def( "setHeight", &TextField::setHeight )
            .def( "getText", &TextField::getText )
            .def( "getHeight", &TextField::getHeight )
            .def( "setColor", &TextField::setColor )
            .def( "getColor", &TextField::getColor )
            .def( "colorTo", &TextField::colorTo )
            .def( "alphaTo", &TextField::alphaTo )
            .def( "setAlpha", &TextField::setAlpha )
            .def( "setOutlineColor", &TextField::setOutlineColor )
            .def( "getOutlineColor", &TextField::getOutlineColor )
            .def( "getLength", &TextField::getLength )
            .def( "setMaxLen", &TextField::setMaxLen )
            .def( "getLineOffset", &TextField::getLineOffset )
            .def( "setLineOffset", &TextField::setLineOffset )
            .def( "setResource", &TextField::setResource )
            .def( "setOutlineResource", &TextField::setOutlineResource )
            .def( "getCenterAlign", &TextField::getCenterAlign )
            .def( "setCenterAlign", &TextField::setCenterAlign )
            .def( "getCharOffset", &TextField::getCharOffset )
            .def( "setCharOffset", &TextField::setCharOffset )
            .def( "setTextByKey", &TextField::setTextByKey );
    }

    // Animation names this class as its base, so a method added or removed here changes what
    // scripts can call on animations too.
    void ScriptDrawingClasses::wrapSprite( const char * _name )
    {
        // "setAlpha", "colorTo" and "alphaTo" are the sprite's own: they
        // fade its colour, not the node's, and replace the inherited ones.
        ScriptKindClass<Sprite, pyshim::bases<Node>>( _name )
            .def( "setImageIndex", &Sprite::setImageIndex )
            .def( "getImageIndex", &Sprite::getImageIndex )
            .def( "getImageCount", &Sprite::getImageCount )
            .def( "setImageResource", &Sprite::setImageResource )
            .def( "getImageResource", &Sprite::getImageResource )
            .def( "getImageSize", &Sprite::getImageSize )
            .def( "setPercentVisibility", &Sprite::setPercentVisibility )
            .def( "setPercentVisibilityToCb", &Sprite::setPercentVisibilityToCb )
            .def( "setPercentVisibilityToStop", &Sprite::setPercentVisibilityToStop )
            .def( "setColor", &Sprite::setColor )
            .def( "getColor", &Sprite::getColor )
            .def( "setAlpha", &Sprite::setAlpha )
            .def( "colorTo", &Sprite::colorTo )
            .def( "alphaTo", &Sprite::alphaTo )
            .def( "flip", &Sprite::flip )
            .def( "getCenterAlign", &Sprite::getCenterAlign )
            .def( "setCenterAlign", &Sprite::setCenterAlign );
    }

    // The base is Sprite, not Node, which is how an animation gets setImageIndex and the sprite's
    // own setAlpha without binding them again. With Node as the base the image methods would be
    // gone and setAlpha would be the node's.
    void ScriptDrawingClasses::wrapAnimation( const char * _name )
    {
        ScriptKindClass<Animation, pyshim::bases<Sprite>>( _name )
            .def( "play", &Animation::play )
            .def( "stop", &Animation::stop )
            .def( "pause", &Animation::pause )
            .def( "setLooped", &Animation::setLooped )
            .def( "getLooped", &Animation::getLooped )
            .def( "setAnimationResource", &Animation::setAnimationResource )
            .def( "setAnimationFactor", &Animation::setAnimationFactor )
            .def( "getAnimationFactor", &Animation::getAnimationFactor )
            .def( "getCurrentFrame", &Animation::getCurrentFrame )
            .def( "getFrameCount", &Animation::getFrameCount )
            .def( "setCurrentFrame", &Animation::setCurrentFrame );
    }

    // No colour or alpha method is bound here, so those calls on a video reach the versions
    // inherited from Node, unlike on a sprite or a text field.
    void ScriptDrawingClasses::wrapVideo( const char * _name )
    {
        ScriptKindClass<Video, pyshim::bases<Node>>( _name )
            .def( "play", &Video::play )
            .def( "stop", &Video::stop )
            .def( "pause", &Video::pause );
    }

    // The client size can be set, directly or in tiles, while the window size and the tile size
    // are bound for reading only.
    void ScriptDrawingClasses::wrapWindow( const char * _name )
    {
        ScriptKindClass<Window, pyshim::bases<Node>>( _name )
            .def( "setClientSize", &Window::setClientSize )
            .def( "setClientSizeInTiles", &Window::setClientSizeInTiles )
            .def( "getClientSize", &Window::getClientSize )
            .def( "getWindowSize", &Window::getWindowSize )
            .def( "getTileSize", &Window::getTileSize );
    }
}
