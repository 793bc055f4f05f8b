#pragma once

#include "engine/FileEngine.h"
#include "engine/RenderEngine.h"
#include "engine/XmlEngine.h"
#include "foundation/Holder.h"
#include "interfaces/FileSystemInterface.h"
#include "interfaces/RenderSystemInterface.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceTypes.h"

#include <memory>

namespace TovikTest
{
    // The engine services that resources, scenes and the game meet, over a
    // file system and a render system the test owns: the file engine (and
    // the file-system slot ini files read through), the XML engine, the
    // render engine and a resource manager with every resource kind
    // registered, each in its Holder slot while it lives. Header-only: the
    // test folders that use it link the layers it names.
    class EngineServices
    {
    public:
        EngineServices( Tovik::FileSystemInterface * _files, Tovik::RenderSystemInterface * _render )
        {
            Tovik::Holder<Tovik::FileSystemInterface>::set( _files );

            fileEngine.reset( new Tovik::FileEngine( _files ) );
            Tovik::Holder<Tovik::FileEngine>::set( fileEngine.get() );

            xmlEngine.reset( new Tovik::XmlEngine() );
            Tovik::Holder<Tovik::XmlEngine>::set( xmlEngine.get() );

            renderEngine.reset( new Tovik::RenderEngine( _render ) );
            Tovik::Holder<Tovik::RenderEngine>::set( renderEngine.get() );

            resources.reset( new Tovik::ResourceManager() );
            Tovik::registerResourceTypes( *resources );
            Tovik::Holder<Tovik::ResourceManager>::set( resources.get() );
        }

        ~EngineServices()
        {
            // The manager first: its destructor gives images back to the
            // render engine.
            resources.reset();
            Tovik::Holder<Tovik::ResourceManager>::clear();

            renderEngine.reset();
            Tovik::Holder<Tovik::RenderEngine>::clear();

            xmlEngine.reset();
            Tovik::Holder<Tovik::XmlEngine>::clear();

            fileEngine.reset();
            Tovik::Holder<Tovik::FileEngine>::clear();

            Tovik::Holder<Tovik::FileSystemInterface>::clear();
        }

        EngineServices( const EngineServices & ) = delete;
        EngineServices & operator=( const EngineServices & ) = delete;

        std::unique_ptr<Tovik::FileEngine> fileEngine;
        std::unique_ptr<Tovik::XmlEngine> xmlEngine;
        std::unique_ptr<Tovik::RenderEngine> renderEngine;
        std::unique_ptr<Tovik::ResourceManager> resources;
    };
}
