#pragma once

#include "foundation/mt/vec2f.h"

#include "pyshim/pyshim.h"

#include <string>

namespace Tovik
{
    // The engine functions of the module, each bound under its name less
    // "s_" (ScriptWrapper::nodeWrap). Each works on the services current at
    // the call; a service that is not there makes it do nothing and answer
    // false, None or what it was given.
    class ScriptMethod
    {
    public:
        // The script callable that the sound engine calls with the strength
        // of each blow into the microphone.
        class PySoundSulkCallback;

    public:
        // A script's node description (root element Node with Name and
        // Type) as a str, or as bytes, the byte string of older scripts; the
        // new node's script object, or None for any other argument, a text
        // that does not parse or one that makes no node.
        static PyObject * createNodeFromXml( PyObject * _xml );

    public:
        // Resources by name, and by the group (pack) that declared them.
        static bool directResourceCompile( const std::string & _name );
        static void directResourceRelease( const std::string & _name );
        static void directResourceUnload( const std::string & _name );
        static void s_directResourceFileCompile( const std::string & _group );
        static void s_directResourceFileRelease( const std::string & _group );
        static void s_directResourceFileUnload( const std::string & _group );

    public:
        // Copies the content rectangle from _min to _max, as the window
        // shows it now, into the dynamic image of the name (made with the
        // rectangle's size and registered when the name is free; an existing
        // one keeps its size), and answers a new active sprite showing it,
        // in no layer. None when the name belongs to a resource of another
        // kind (one log line) or the sprite has no script object. The frame
        // is drawn without a game update, so a scene change the calling
        // script asked for waits for the next frame.
        static PyObject * createShot( const std::string & _name, mt::vec2f _min, mt::vec2f _max );

        static void setFullscreenMode( bool _fullscreen );
        static bool s_getFullscreenMode();

        static void addResourceListener( PyObject * _module );
        static void removeResourceListener( PyObject * _module );

        // Draws and presents one frame at once, without debug drawing.
        static void renderOneFrame();

        // Saves one frame of an image resource to the file, as the file's
        // extension asks. A name that is no image resource and a frame it
        // does not have are refused with one log line; what the save itself
        // meets is logged by the render engine.
        static void writeImageToFile( const std::string & _resource, int _frame, const std::string & _file );

        static void createResourceFromXml( const std::string & _xml );

        // Registers a default image of the one file under the name; nothing
        // is read until something takes it.
        static void s_createImageResource( const std::string & _name, const std::string & _path );

        static bool createFolder( const std::string & _path );
        static bool deleteFolder( const std::string & _path );

        // The screen point in the named layer of the current scene; the point
        // itself without a scene or such a layer.
        static mt::vec2f screenToLocal( const std::string & _layer, const mt::vec2f & _point );

        static void minimizeWindow();
        static void s_setMouseBounded( bool _bounded );

    public:
        // Microphone blow detection: false when there is no microphone.
        static bool setBlow( bool _enable );
        static float getBlow();
        static void setEnoughBlow( float _threshold );
        // The callable, called with the blow's strength once a frame while
        // the player blows, replaces the one set before; None sets none.
        static void setBlowCallback( PyObject * _callback );
        // Takes back the callable set last, so that it does not outlive the
        // interpreter in the sound engine.
        static void releaseBlowCallback();

    public:
        // Whether the point lies in the render camera's viewport, begin
        // corner included, end corner excluded; false without a camera.
        static bool s_isInViewport( const mt::vec2f & _point );
    };
}
