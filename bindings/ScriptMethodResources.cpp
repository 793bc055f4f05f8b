// The engine functions on resources: by name and group, listeners, image
// resources made by scripts, shots of the window and images saved to files;
// and the file engine's folders.

#include "bindings/ScriptMethod.h"

#include "bindings/ScriptHelper.h"

#include "engine/FileEngine.h"
#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "mt/mat4f.h"
#include "mt/vec4f.h"
#include "nodes/Sprite.h"
#include "resources/ResourceFactoryParam.h"
#include "resources/ResourceImageDefault.h"
#include "resources/ResourceImageDynamic.h"
#include "resources/ResourceManager.h"
#include "scene/Game.h"
#include "scene/SceneManager.h"

namespace Tovik
{
    namespace
    {
        // Content coordinates to window pixels, as the frame is drawn.
        mt::vec2f s_toWindow( const mt::vec2f & _point, const mt::mat4f & _view )
        {
            const mt::vec4f mapped = mt::mul_v4_m4( mt::vec4f( _point.x, _point.y, 0.f, 1.f ), _view );
            return mt::vec2f( mapped.x, mapped.y );
        }

        // The dynamic image the shot goes into, with the image it shows: the
        // one registered under the name, with the reference the lookup took
        // (_referenced set), or a new one of the rectangle's size registered
        // without a reference. Null when the name is taken by another kind
        // or the new one cannot be registered.
        ResourceImageDynamic * s_shotResource( ResourceManager & _resources, RenderEngine & _render
            , const std::string & _name, const mt::vec2f & _min, const mt::vec2f & _max, bool & _referenced )
        {
            _referenced = false;

            // The lookup warns when the name is free.
            ResourceReference * found = _resources.getResource( _name );
            if( found != nullptr )
            {
                ResourceImageDynamic * shot = dynamic_cast<ResourceImageDynamic *>( found );
                if( shot == nullptr )
                {
                    _resources.releaseResource( found );
                    LoggerOperator( __FILE__, 0 )( "Error: createShot resource \"%s\" is not a dynamic image", _name.c_str() );
                }
                _referenced = shot != nullptr;
                return shot;
            }

            // Cache files lie in the user data folder, in the current
            // account's folder when there is one.
            const std::string & account = ScriptHelper::s_getCurrentAccountName();

            FileEngine * files = Holder<FileEngine>::get();

            ResourceFactoryParam params;
            params.name = _name;
            params.category = ( files != nullptr ? files->getAppDataPath() : std::string() ) + "\\";
            params.group = account.empty() ? std::string() : account + "\\";

            ResourceImageDynamic * shot = new ResourceImageDynamic( params );
            shot->setRenderImage( _render.createImage( _name, _max.x - _min.x, _max.y - _min.y, PF_R8G8B8 ) );

            // A refused one has been deleted with its image; a registered
            // resource whose compile failed is still there under the name.
            if( _resources.registerResource( shot ) == false )
            {
                return nullptr;
            }

            return shot;
        }

        // Copies the rectangle of the window under the content corners into
        // the image and answers a new active sprite showing the resource of
        // the name (a new reference), or None.
        PyObject * s_shotSprite( SceneManager & _scenes, RenderEngine & _render, RenderImageInterface * _image
            , const std::string & _name, const mt::vec2f & _min, const mt::vec2f & _max )
        {
            // No game update first: it would carry out a scene change the
            // calling script has asked for while that script's scene still
            // runs. The copy reads the back buffer as the last frame left it;
            // the frame queued here is drawn over it at endScene and not
            // presented.
            _render.beginScene();
            if( Game * game = Holder<Game>::get() )
            {
                game->render( 0 );
            }

            const mt::mat4f & view = _render.getViewTransform();
            const mt::vec2f min = s_toWindow( _min, view );
            const mt::vec2f max = s_toWindow( _max, view );
            _render.screenshot( _image, mt::vec4f( min.x, min.y, max.x, max.y ) );
            _render.endScene();

            Node * node = _scenes.createNode( "Sprite" );
            Sprite * sprite = dynamic_cast<Sprite *>( node );
            if( sprite == nullptr )
            {
                _scenes.releaseNode( node );
                return pyshim::ret_none();
            }

            sprite->setImageResource( _name );
            sprite->activate();

            PyObject * embedding = sprite->getEmbedding();
            if( embedding == nullptr )
            {
                sprite->destroy();
                return pyshim::ret_none();
            }

            return embedding;
        }
    }

    bool ScriptMethod::directResourceCompile( const std::string & _name )
    {
        ResourceManager * resources = Holder<ResourceManager>::get();
        return resources != nullptr && resources->directResourceCompile( _name );
    }

    void ScriptMethod::directResourceRelease( const std::string & _name )
    {
        if( ResourceManager * resources = Holder<ResourceManager>::get() )
        {
            resources->directResourceRelease( _name );
        }
    }

    void ScriptMethod::directResourceUnload( const std::string & _name )
    {
        if( ResourceManager * resources = Holder<ResourceManager>::get() )
        {
            resources->directResourceUnload( _name );
        }
    }

    void ScriptMethod::s_directResourceFileCompile( const std::string & _group )
    {
        if( ResourceManager * resources = Holder<ResourceManager>::get() )
        {
            resources->directResourceFileCompile( _group );
        }
    }

    void ScriptMethod::s_directResourceFileRelease( const std::string & _group )
    {
        if( ResourceManager * resources = Holder<ResourceManager>::get() )
        {
            resources->directResourceFileRelease( _group );
        }
    }

    void ScriptMethod::s_directResourceFileUnload( const std::string & _group )
    {
        if( ResourceManager * resources = Holder<ResourceManager>::get() )
        {
            resources->directResourceFileUnload( _group );
        }
    }

    PyObject * ScriptMethod::createShot( const std::string & _name, mt::vec2f _min, mt::vec2f _max )
    {
        ResourceManager * resources = Holder<ResourceManager>::get();
        RenderEngine * render = Holder<RenderEngine>::get();
        SceneManager * scenes = Holder<SceneManager>::get();
        if( resources == nullptr || render == nullptr || scenes == nullptr )
        {
            return pyshim::ret_none();
        }

        bool referenced = false;
        ResourceImageDynamic * shot = s_shotResource( *resources, *render, _name, _min, _max, referenced );
        if( shot == nullptr )
        {
            return pyshim::ret_none();
        }

        PyObject * sprite = s_shotSprite( *scenes, *render, shot->getImage( 0 ), _name, _min, _max );

        // The lookup's reference goes once the new sprite holds one of its
        // own: kept, it would hold the image in memory for good, and the
        // shot would never go to its cache file.
        if( referenced == true )
        {
            resources->releaseResource( shot );
        }

        return sprite;
    }

    void ScriptMethod::addResourceListener( PyObject * _module )
    {
        if( ResourceManager * resources = Holder<ResourceManager>::get() )
        {
            resources->addListener( _module );
        }
    }

    void ScriptMethod::removeResourceListener( PyObject * _module )
    {
        if( ResourceManager * resources = Holder<ResourceManager>::get() )
        {
            resources->removeListener( _module );
        }
    }

    void ScriptMethod::writeImageToFile( const std::string & _resource, int _frame, const std::string & _file )
    {
        ResourceManager * resources = Holder<ResourceManager>::get();
        RenderEngine * render = Holder<RenderEngine>::get();
        if( resources == nullptr || render == nullptr )
        {
            return;
        }

        // The lookup logs a name that is not registered.
        ResourceReference * resource = resources->getResource( _resource );
        if( resource == nullptr )
        {
            return;
        }

        ResourceImage * image = dynamic_cast<ResourceImage *>( resource );
        if( image == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Error: writeImageToFile resource \"%s\" is not an image", _resource.c_str() );
        }
        else if( _frame < 0 || static_cast<unsigned int>( _frame ) >= image->getCount() )
        {
            // Frame lists are read unchecked by index.
            LoggerOperator( __FILE__, 0 )( "Error: writeImageToFile resource \"%s\" has no frame %d", _resource.c_str(), _frame );
        }
        else
        {
            // The render engine logs a failed save.
            render->saveImage( image->getImage( static_cast<unsigned int>( _frame ) ), _file );
        }

        resources->releaseResource( resource );
    }

    void ScriptMethod::createResourceFromXml( const std::string & _xml )
    {
        if( ResourceManager * resources = Holder<ResourceManager>::get() )
        {
            resources->createResourceFromXml( _xml );
        }
    }

    void ScriptMethod::s_createImageResource( const std::string & _name, const std::string & _path )
    {
        ResourceManager * resources = Holder<ResourceManager>::get();
        if( resources == nullptr )
        {
            return;
        }

        ResourceReference * resource = resources->createResource( _name, "ResourceImageDefault" );
        ResourceImageDefault * image = dynamic_cast<ResourceImageDefault *>( resource );
        if( image == nullptr )
        {
            delete resource;
            return;
        }

        image->addImagePath( _path );

        // A name already taken is logged, and the new one deleted.
        resources->registerResource( image );
    }

    bool ScriptMethod::createFolder( const std::string & _path )
    {
        FileEngine * files = Holder<FileEngine>::get();
        return files != nullptr && files->createFolder( _path );
    }

    bool ScriptMethod::deleteFolder( const std::string & _path )
    {
        FileEngine * files = Holder<FileEngine>::get();
        return files != nullptr && files->deleteFolder( _path );
    }
}
