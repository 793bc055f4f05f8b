/*
 * Tests how the script engine imports modules, registers entity types and creates entities, with a
 * fake module layer and in-memory files around the real engine. A test puts Python source into the
 * interpreter's module table with addModule(), registers the type, then creates entities from it.
 * The fake layer adopts each new instance into a record, and the loader it supplies writes the XML
 * element titles into that same record for the test to compare. Log lines tell success from
 * failure, and a shared Python list named made tracks instances that should be gone.
 */
#include "tests/script/support/ScriptTestEnvironment.h"
#include "tests/support/FakeFileSystem.h"

#include "script/ScriptEngine.h"
#include "script/ScriptModuleInterface.h"

#include "engine/FileEngine.h"
#include "engine/XmlEngine.h"
#include "foundation/Holder.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlElementListener.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>

using namespace TovikTest;
using ::testing::HasSubstr;
using Tovik::Holder;
using Tovik::ScriptEngine;

namespace
{
    // What the engine module's layer makes of an instance here: an instance
    // with the attribute "fake" stands for an entity of its own.
    struct FakeEntity
    {
        std::string type;
        // An owned reference, taken over in adoptEntity() and released by the destructor of
        // FakeScriptModule.
        PyObject * instance = nullptr;
        // The elements of the descriptions loaded into it, nested ones too.
        std::vector<std::string> elements;
    };

    class RecordingLoader final
        : public XmlElementListener
    {
    public:
        explicit RecordingLoader( FakeEntity & _entity )
            : m_entity( _entity )
        {
        }

        // Titles are appended in the order of the calls, so <Crate><Part/></Crate> is expected to
        // give Crate, then Part. A null element adds nothing.
        void parseXML( XmlElement * _element ) override
        {
            if( _element != nullptr )
            {
                m_entity.elements.push_back( _element->getTitle() );
            }
        }

    private:
        FakeEntity & m_entity;
    };

    class FakeScriptModule final
        : public Tovik::ScriptModuleInterface
    {
    public:
        // Runs when gtest destroys the fixture, after its TearDown but before the environment
        // stops the interpreter, so the references can still be released.
        ~FakeScriptModule()
        {
            for( FakeEntity & entity : entities )
            {
                Py_XDECREF( entity.instance );
            }
        }

        void registerModule() override
        {
        }

        // The type Crate gives Entities/Crate.xml, so files added to fileSystem must follow this
        // pattern to be found.
        std::string getEntityFile( const std::string & _type ) override
        {
            return "Entities/" + _type + ".xml";
        }

        // Takes over the caller's reference in both outcomes: it is kept in a new record, or
        // dropped when the instance has no attribute "fake". The null answer is what leads to the
        // engine's "invalid cast" line.
        Tovik::Entity * adoptEntity( PyObject * _instance, const std::string & _type ) override
        {
            if( pyshim::has_attr( _instance, "fake" ) == false )
            {
                pyshim::decref( _instance );
                return nullptr;
            }
            entities.emplace_back();
            entities.back().type = _type;
            entities.back().instance = _instance;
            // The pointer is really the address of a FakeEntity, passed through void because the
            // types are unrelated. It must never be used as an Entity, only turned back by of() or
            // makeEntityLoader().
            return static_cast<Tovik::Entity *>( static_cast<void *>( &entities.back() ) );
        }

        // Refuses every instance, but still consumes the reference as adoptEntity() does.
        Tovik::Arrow * adoptArrow( PyObject * _instance ) override
        {
            pyshim::decref( _instance );
            return nullptr;
        }

        Tovik::Scene * adoptScene( PyObject * _instance ) override
        {
            pyshim::decref( _instance );
            return nullptr;
        }

        XmlElementListener * makeEntityLoader( Tovik::Entity * _entity ) override
        {
            // The new loader keeps a reference to the record, so it must not outlive this module.
            return new RecordingLoader( *static_cast<FakeEntity *>( static_cast<void *>( _entity ) ) );
        }

        static FakeEntity & of( Tovik::Entity * _entity )
        {
            return *static_cast<FakeEntity *>( static_cast<void *>( _entity ) );
        }

        // A deque keeps its elements in place when more are added at the end. A vector could move
        // them and break the entity pointers already handed out.
        std::deque<FakeEntity> entities;
    };

    // The script engine with the fake module layer, a file engine over
    // in-memory files, the XML engine and the interpreter's module path
    // restored afterwards.
    class ScriptEngineRegistry
        : public ScriptTest
    {
    protected:
        // The base SetUp comes first because it empties the log and the output. The list made must
        // exist before a test calls addModule(), which shares it with the new module.
        void SetUp() override
        {
            ScriptTest::SetUp();
            engine = Holder<ScriptEngine>::get();
            ASSERT_NE( engine, nullptr );
            engine->setModule( &module );
            files.reset( new Tovik::FileEngine( &fileSystem ) );
            Holder<Tovik::FileEngine>::set( files.get() );
            Holder<Tovik::XmlEngine>::set( &xml );
            script( "made = []\n" );
            // A copy, since PySys_GetObject() only lends the live list, which a test may change or
            // replace through setModulePath().
            savedPath = PySequence_List( PySys_GetObject( "path" ) );
        }

        void TearDown() override
        {
            // The interpreter takes its own reference, so the saved one can be dropped right
            // after.
            PySys_SetObject( "path", savedPath );
            Py_CLEAR( savedPath );
            // Printing an error stores it in sys, and its traceback keeps frames and their locals
            // alive. Clearing both lets the instances go, and running this script also replaces
            // the test's namespace.
            script( "import sys\nsys.last_value = sys.last_traceback = None\n" );
            // The engine outlives this fixture while the fake module is one of its members, so the
            // engine must let go of the pointer here.
            engine->setModule( nullptr );
            Holder<Tovik::XmlEngine>::clear();
            // The holder is cleared before the file engine is destroyed, so it never points at a
            // dead object.
            Holder<Tovik::FileEngine>::clear();
            files.reset();
            ScriptTest::TearDown();
        }

        // A module of that name, made from the source, as if imported.
        void addModule( const std::string & _name, const std::string & _source )
        {
            PyObject * module = PyModule_New( _name.c_str() );
            PyObject * dict = PyModule_GetDict( module );
            PyDict_SetItemString( dict, "__builtins__", PyEval_GetBuiltins() );
            // This is the same list object, not a copy, so what a class appends is visible to the
            // test. It is looked up in m_ns, so a test that ran another script() first must have
            // defined made again.
            PyDict_SetItemString( dict, "made", name( "made" ) );
            PyObject * done = PyRun_String( _source.c_str(), Py_file_input, dict, dict );
            ASSERT_NE( done, nullptr ) << takeScriptOutput();
            Py_DECREF( done );
            // The module table is where an import looks first, so the engine finds this module
            // without any file. An entry of the same name is replaced, and the table holds its own
            // reference.
            PyDict_SetItemString( PyImport_GetModuleDict(), _name.c_str(), module );
            Py_DECREF( module );
        }

        // The level-2 lines since the last call.
        std::vector<std::string> progress()
        {
            std::vector<std::string> lines;
            for( const RecordingLogSystem::Message & message : scriptLog().written() )
            {
                if( message.level == 2 )
                {
                    lines.push_back( message.text );
                }
            }
            // Drops lines of every level, not just those collected, so logged() has to be asked
            // before this is called.
            scriptLog().clear();
            return lines;
        }

        // The exact text at level 0 is required, including the line end that is added here.
        bool logged( const std::string & _line ) const
        {
            for( const RecordingLogSystem::Message & message : scriptLog().written() )
            {
                if( message.text == _line + "\n" && message.level == 0 )
                {
                    return true;
                }
            }
            return false;
        }

        ScriptEngine * engine = nullptr;
        FakeScriptModule module;
        FakeFileSystem fileSystem;
        std::unique_ptr<Tovik::FileEngine> files;
        Tovik::XmlEngine xml;
        PyObject * savedPath = nullptr;
    };

    // The scripts count their runs in attributes of sys, which survive even when the module itself
    // is thrown away after a failed import.
    TEST_F( ScriptEngineRegistry, AModuleIsImportedOnceAndAFailedImportIsTriedAgain )
    {
        // A writable array, because mkdtemp() replaces the X characters with the name it chose.
        char pattern[] = "/tmp/tovik-import-XXXXXX";
        ASSERT_NE( nullptr, mkdtemp( pattern ) );
        const std::string folder = pattern;
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // anything imports it.
        std::ofstream( folder + "/Counted.py" ) << "import sys\nsys.counted = getattr(sys, 'counted', 0) + 1\n";
        std::ofstream( folder + "/Flaky.py" )
            << "import sys\nsys.tries = getattr(sys, 'tries', 0) + 1\nif sys.tries == 1:\n    raise ImportError('first try')\n";
        engine->setModulePath( std::list<std::string>{ folder } );

        scriptLog().clear();
        PyObject * first = engine->importModule( "Counted" );
        PyObject * second = engine->importModule( "Counted" );
        ASSERT_NE( first, nullptr ) << takeScriptOutput();
        EXPECT_EQ( first, second );
        EXPECT_EQ( repr( "__import__('sys').counted" ), "1" );
        // Both requests are logged although the code ran once, so this line reports a request and
        // not an execution.
        EXPECT_EQ( ( std::vector<std::string>{ "import module \"Counted\"\n", "import module \"Counted\"\n" } ), progress() );

        EXPECT_EQ( engine->importModule( "Flaky" ), nullptr );
        EXPECT_THAT( takeScriptOutput(), HasSubstr( "ImportError: first try" ) );
        // The second try raises tries from 1 to 2, which skips the raise, so a failure must not
        // have been remembered.
        EXPECT_NE( engine->importModule( "Flaky" ), nullptr );
        EXPECT_EQ( repr( "__import__('sys').tries" ), "2" );
        std::system( ( "rm -rf '" + folder + "'" ).c_str() );
    }

    TEST_F( ScriptEngineRegistry, TheModulePathIsTheFoldersThenAnEmptyEntryThenTheStandardLibrary )
    {
        // Collects the standard entries before the path is replaced. Both names stay in the
        // namespace for the expressions below.
        script( "import sys\nstandard = [p for p in sys.path if p.startswith(sys.base_prefix)]\n" );
        engine->setModulePath( std::list<std::string>{ "Game/Scripts", "Game/Scenes" } );
        // Two folders fill positions 0 and 1 and the empty entry position 2, so the standard
        // library starts at 3.
        EXPECT_EQ( repr( "sys.path[:3]" ), "['Game/Scripts', 'Game/Scenes', '']" );
        EXPECT_EQ( repr( "sys.path[3:] == standard and len(standard) > 0" ), "True" );

        engine->setModulePath( std::list<std::string>() );
        EXPECT_EQ( repr( "sys.path[:1]" ), "['']" );
    }

    TEST_F( ScriptEngineRegistry, EntityTypesAreTheClassesOfTheirModules )
    {
        fileSystem.addFile( "Entities/WithXml.xml", "<Entity><Shape/></Entity>" );
        // The result and the registration are separate: WithoutXml answers false because it has no
        // description file, yet it is registered and its verdict is "successful". The three types
        // without a class of their name are not registered at all.
        const struct
        {
            const char * type;
            const char * source;
            bool result;
            bool registered;
            const char * verdict;
        } cases[] = {
            { "ModuleMissing", nullptr, false, false, "failed" },
            { "AFunction", "def AFunction():\n    pass\n", false, false, "failed" },
            { "NoSuchAttribute", "other = 1\n", false, false, "failed" },
            { "WithoutXml", "class WithoutXml:\n    pass\n", false, true, "successful" },
            { "WithXml", "class WithXml:\n    fake = True\n", true, true, "successful" },
        };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.type );
            // A null source leaves the module out, so the import itself fails.
            if( c.source != nullptr )
            {
                addModule( c.type, c.source );
            }
            scriptLog().clear();
            EXPECT_EQ( c.result, engine->registerEntityType( c.type ) );
            EXPECT_EQ( c.registered, engine->isEntityType( c.type ) );
            const std::vector<std::string> lines = progress();
            // Only the first and last lines are fixed, which leaves room for other progress lines
            // between them.
            ASSERT_GE( lines.size(), 2u );
            EXPECT_EQ( "register entity type \"" + std::string( c.type ) + "\"\n", lines.front() );
            EXPECT_EQ( std::string( c.verdict ) + "\n", lines.back() );
            EXPECT_EQ( c.registered, engine->getEntityModule( c.type ) != nullptr );
        }
        takeScriptOutput();
        ASSERT_NE( engine->getEntityXML( "WithXml" ), nullptr );
        EXPECT_EQ( std::string( engine->getEntityXML( "WithXml" )->begin(), engine->getEntityXML( "WithXml" )->end() ), "<Entity><Shape/></Entity>" );
        EXPECT_EQ( engine->getEntityXML( "WithoutXml" ), nullptr );
        // Reading the descriptions must have closed every stream it opened.
        EXPECT_EQ( 0, fileSystem.openStreamCount() );

        // A second registration keeps the module and reads the file again.
        PyObject * module = engine->getEntityModule( "WithXml" );
        // Puts a different module under the same name, so the unchanged pointer below shows that
        // registering again did not take the new one. The description does change, to <Entity/>.
        addModule( "WithXml", "class WithXml:\n    pass\n" );
        fileSystem.addFile( "Entities/WithXml.xml", "<Entity/>" );
        EXPECT_TRUE( engine->registerEntityType( "WithXml" ) );
        EXPECT_EQ( module, engine->getEntityModule( "WithXml" ) );
        EXPECT_EQ( std::string( engine->getEntityXML( "WithXml" )->begin(), engine->getEntityXML( "WithXml" )->end() ), "<Entity/>" );
    }

    TEST_F( ScriptEngineRegistry, EntitiesAreMadeFromTheirClassAndLoadTheirDescription )
    {
        const char * const source =
            "class {T}:\n"
            "    fake = True\n"
            "    def __init__(self):\n"
            "        self.loaded = 0\n"
            "    def onLoader(self):\n"
            "        self.loaded += 1\n";
        for( const char * type : { "Crate", "Bare", "Broken" } )
        {
            std::string code = source;
            // The 3 is the length of the placeholder {T}, so only those characters give way to the
            // type name.
            code.replace( code.find( "{T}" ), 3, type );
            addModule( type, code );
        }
        fileSystem.addFile( "Entities/Crate.xml", "<Crate><Part/></Crate>" );
        // The element unclosed never ends, so parsing fails only after both titles have been seen.
        // Bare gets no file at all.
        fileSystem.addFile( "Entities/Broken.xml", "<Broken><unclosed></Broken>" );
        for( const char * type : { "Crate", "Bare", "Broken" } )
        {
            engine->registerEntityType( type );
        }

        // With a null text the type's own file is used, otherwise the given text replaces it:
        // Crate with <Given/> records Given and neither Crate nor Part. The last column counts
        // onLoader() calls, which is 1 after a complete description and 0 when there is none or it
        // is malformed. The entity is returned in all six cases.
        const struct
        {
            const char * type;
            const char * text;
            std::vector<std::string> elements;
            int loaded;
        } cases[] = {
            { "Crate", nullptr, { "Crate", "Part" }, 1 },
            { "Bare", nullptr, {}, 0 },
            { "Broken", nullptr, { "Broken", "unclosed" }, 0 },
            { "Crate", "<Given/>", { "Given" }, 1 },
            { "Bare", "<Given/>", { "Given" }, 1 },
            { "Crate", "<Given>", { "Given" }, 0 },
        };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( std::string( c.type ) + ( c.text != nullptr ? " with " + std::string( c.text ) : "" ) );
            Tovik::Entity * entity = c.text != nullptr ? engine->createEntityWithXml( c.type, c.text ) : engine->createEntity( c.type );
            ASSERT_NE( entity, nullptr ) << takeScriptOutput();
            FakeEntity & fake = FakeScriptModule::of( entity );
            EXPECT_EQ( c.type, fake.type );
            EXPECT_EQ( c.elements, fake.elements );
            // Returns a new reference, unlike the borrowed instance it is read from.
            PyObject * loaded = PyObject_GetAttrString( fake.instance, "loaded" );
            EXPECT_EQ( c.loaded, PyLong_AsLong( loaded ) );
            Py_XDECREF( loaded );
        }
        takeScriptOutput();
    }

    // The constructors store weak references to themselves in made. Such a reference gives None
    // once its instance is gone, so the list reveals leaks without keeping anything alive.
    TEST_F( ScriptEngineRegistry, AnEntityThatCannotBeMadeIsOneLineAndNothingLeftBehind )
    {
        addModule( "Raising", "import weakref\nclass Raising:\n    def __init__(self):\n        made.append(weakref.ref(self))\n        raise ValueError('no entity')\n" );
        addModule( "NotOne", "import weakref\nclass NotOne:\n    def __init__(self):\n        made.append(weakref.ref(self))\n" );
        PyObject * made = name( "made" );
        // The script() call further down releases the namespace this pointer was borrowed from, so
        // the test needs a reference of its own.
        Py_INCREF( made );
        engine->registerEntityType( "Raising" );
        engine->registerEntityType( "NotOne" );
        // Registration writes lines and errors too, which must not be mistaken for those of the
        // creation calls.
        scriptLog().clear();
        takeScriptOutput();

        const struct { const char * type; const char * line; const char * output; } cases[] = {
            { "Unknown", "Can't create entity \"Unknown\"", "" },
            { "Raising", "Can't create entity \"Raising\" (invalid constructor)", "ValueError: no entity" },
            { "NotOne", "Can't create entity \"NotOne\" (invalid cast)", "" },
        };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.type );
            EXPECT_EQ( engine->createEntity( c.type ), nullptr );
            EXPECT_EQ( engine->createEntityWithXml( c.type, "<X/>" ), nullptr );
            EXPECT_TRUE( logged( c.line ) );
            EXPECT_THAT( takeScriptOutput(), HasSubstr( c.output ) );
            scriptLog().clear();
        }
        // The error stored by the Raising case reaches the instance through the frame of its
        // constructor, so it would look like a leak if it were not cleared first.
        script( "import sys\nsys.last_value = sys.last_traceback = None\n" );
        // The new namespace has no made, and repr() can only see names in there.
        PyDict_SetItemString( m_ns, "made", made );
        EXPECT_EQ( repr( "[r for r in made if r() is not None]" ), "[]" );
        // Raising and NotOne are each constructed by two calls, which makes 4, while Unknown never
        // reaches a constructor. This also rules out that the list above was empty because nothing
        // was made.
        EXPECT_EQ( repr( "len(made)" ), "4" );
        Py_DECREF( made );
    }
}
