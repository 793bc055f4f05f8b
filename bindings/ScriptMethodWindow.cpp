// The engine functions on the window and the frame, the screen and the
// render camera's viewport, and nodes made from a script's text.

#include "bindings/ScriptMethod.h"

#include "bindings/ScriptModuleHost.h"

#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "scene/Camera2D.h"
#include "scene/Game.h"
#include "scene/Node.h"
#include "scene/Player.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

namespace Tovik
{
    namespace
    {
        // The text of a str (as UTF-8) or of bytes; false, with no script
        // error left, for any other object.
        bool s_xmlText( PyObject * _xml, std::string & _text )
        {
            if( PyUnicode_Check( _xml ) )
            {
                Py_ssize_t size = 0;
                // The pointer is to a buffer the str object owns, so the text is copied out below.
                // The size is passed along because the text may hold zero characters, at which a
                // plain C string copy would stop.
                const char * text = PyUnicode_AsUTF8AndSize( _xml, &size );
                if( text == nullptr )
                {
                    // A str with a lone surrogate has no UTF-8 form, and Python sets an error for
                    // it. Left set, that error would surface later in a call that has nothing to
                    // do with it.
                    PyErr_Clear();
                    return false;
                }
                _text.assign( text, static_cast<std::size_t>( size ) );
                return true;
            }

            if( PyBytes_Check( _xml ) )
            {
                // Bytes are copied as they are, with no check of their encoding.
                _text.assign( PyBytes_AS_STRING( _xml ), static_cast<std::size_t>( PyBytes_GET_SIZE( _xml ) ) );
                return true;
            }

            return false;
        }
    }

    PyObject * ScriptMethod::createNodeFromXml( PyObject * _xml )
    {
        SceneManager * scenes = Holder<SceneManager>::get();
        std::string text;
        if( scenes == nullptr || s_xmlText( _xml, text ) == false )
        {
            return pyshim::ret_none();
        }

        // The scene manager logs a text that does not parse or makes no node.
        Node * node = scenes->createNodeFromXmlData( text );
        if( node == nullptr )
        {
            return pyshim::ret_none();
        }

        PyObject * embedding = node->getEmbedding();
        if( embedding == nullptr )
        {
            // Without an embedding the script has no way to reach the node, so it is destroyed
            // here rather than left with no one to release it.
            node->destroy();
            return pyshim::ret_none();
        }

        return embedding;
    }

    void ScriptMethod::setFullscreenMode( bool _fullscreen )
    {
        if( ScriptModuleHost * host = Holder<ScriptModuleHost>::get() )
        {
            host->setFullscreenMode( _fullscreen );
        }
    }

    // The mode is read from the render engine, although setFullscreenMode goes through the module
    // host; without a render engine the answer is false.
    bool ScriptMethod::s_getFullscreenMode()
    {
        RenderEngine * render = Holder<RenderEngine>::get();
        return render != nullptr && render->getFullscreenMode();
    }

    // Draws and presents a frame at once, from inside the calling script and with no game update
    // first. Without a game the scene is still begun, ended and presented.
    void ScriptMethod::renderOneFrame()
    {
        RenderEngine * render = Holder<RenderEngine>::get();
        if( render == nullptr )
        {
            return;
        }

        render->beginScene();
        if( Game * game = Holder<Game>::get() )
        {
            game->render( 0 );
        }
        render->endScene();
        // Presenting comes after endScene, when the frame is complete.
        render->swapBuffers();
    }

    mt::vec2f ScriptMethod::screenToLocal( const std::string & _layer, const mt::vec2f & _point )
    {
        Player * player = Holder<Player>::get();
        Scene * scene = player != nullptr ? player->getCurrentScene() : nullptr;
        if( scene == nullptr )
        {
            // With no scene there is no layer to convert for, so the point comes back unchanged.
            return _point;
        }

        return scene->screenToLocal( _layer, _point );
    }

    void ScriptMethod::minimizeWindow()
    {
        if( ScriptModuleHost * host = Holder<ScriptModuleHost>::get() )
        {
            host->minimizeWindow();
        }
    }

    void ScriptMethod::s_setMouseBounded( bool _bounded )
    {
        if( ScriptModuleHost * host = Holder<ScriptModuleHost>::get() )
        {
            host->setMouseBounded( _bounded );
        }
    }

    // The point is compared with the viewport as given, so it must already be in the viewport's
    // coordinates. Without a player or a camera no point counts as inside.
    bool ScriptMethod::s_isInViewport( const mt::vec2f & _point )
    {
        Player * player = Holder<Player>::get();
        Camera2D * camera = player != nullptr ? player->getRenderCamera2D() : nullptr;

        return camera != nullptr && camera->getViewport().testPoint( _point );
    }
}
