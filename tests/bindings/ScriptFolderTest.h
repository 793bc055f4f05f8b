#pragma once

#include "tests/bindings/ModuleTestEnvironment.h"

#include "script/ScriptEngine.h"

#include "foundation/Holder.h"
#include "scene/Node.h"

#include <cstdlib>
#include <fstream>
#include <list>
#include <string>

namespace TovikTest
{
    // Script modules on disk, in a folder of the test's own that is the
    // first entry of the module path. Every instance a script class makes
    // can note itself, weakly, in sys.made.
    class ScriptFolderTest
        : public ModuleTest
    {
    protected:
        void SetUp() override
        {
            ModuleTest::SetUp();
            char pattern[] = "/tmp/tovik-script-folder-XXXXXX";
            ASSERT_NE( nullptr, mkdtemp( pattern ) );
            folder = pattern;
            engine()->setModulePath( std::list<std::string>{ folder } );
            ASSERT_TRUE( run( "import sys, weakref\nsys.made = []\n" ) );
        }

        void TearDown() override
        {
            std::system( ( "rm -rf '" + folder + "'" ).c_str() );
            ModuleTest::TearDown();
        }

        static Tovik::ScriptEngine * engine()
        {
            return Tovik::Holder<Tovik::ScriptEngine>::get();
        }

        // The source goes after "import sys, weakref, Tovik".
        void write( const std::string & _path, const std::string & _source )
        {
            const std::string::size_type slash = _path.rfind( '/' );
            if( slash != std::string::npos )
            {
                std::system( ( "mkdir -p '" + folder + "/" + _path.substr( 0, slash ) + "'" ).c_str() );
            }
            std::ofstream( folder + "/" + _path ) << "import sys, weakref, Tovik\n" << _source;
        }

        // Whether every instance noted in sys.made has gone. The traceback
        // of the last printed error holds its frames, so that goes first.
        bool allReleased()
        {
            return run( "sys.last_value = sys.last_traceback = None\n" )
                && value( "[r for r in sys.made if r() is not None]" ) == "[]";
        }

        // Whether the node's script object is the namespace's object of
        // that name, handed out as a new reference every time.
        bool embeds( Tovik::Node * _node, const char * _name )
        {
            PyObject * embedding = _node->getEmbedding();
            const bool same = embedding != nullptr && embedding == object( _name ) && _node->isEmbedding( embedding );
            Py_XDECREF( embedding );
            return same;
        }

        std::string folder;
    };
}
