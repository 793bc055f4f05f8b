#include "tests/resources/ResourceFixture.h"
#include "tests/resources/ScriptedResource.h"

#include "resources/ResourceManagerListener.h"
#include "resources/ResourceScriptBridge.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

using TovikTest::ScriptedResource;

namespace
{
    // Script modules stand in as addresses; a module "has" the function when
    // the test gave it one.
    class FakeScriptBridge final
        : public Tovik::ResourceScriptBridge
    {
    public:
        // Returns a counted reference, so whoever asks for a function has to give it back with
        // decref. Null means that the module has no such function, and then nothing is counted.
        PyObject * getModuleFunction( PyObject * _module, const char * _name ) override
        {
            // Noted before the search, so lookups that find nothing are counted too.
            lookups.push_back( _name );
            auto found = functions.find( _module );
            if( found == functions.end() )
            {
                return nullptr;
            }

            ++references[found->second];
            return found->second;
        }

        void callFunction( PyObject * _function, const char * _text ) override
        {
            // Leaves one readable entry per call, such as "A(ansi:Hero)".
            calls.push_back( names[_function] + "(" + _text + ")" );
        }

        void incref( PyObject * _object ) override
        {
            // A count starts at 0 on first use and may go below it, so a balance of 0 means that
            // takes and gives match, and a negative one would show a release too many.
            ++references[_object];
        }

        void decref( PyObject * _object ) override
        {
            --references[_object];
        }

        std::string utf8ToAnsi( const std::string & _text ) override
        {
            // The prefix marks text that went through the conversion, so the expected calls prove
            // that the name was converted before it reached the script.
            return "ansi:" + _text;
        }

        std::map<PyObject *, PyObject *> functions;
        std::map<PyObject *, std::string> names;
        // Modules and functions share this map, since both are held by the manager while a module
        // listens.
        std::map<PyObject *, int> references;
        std::vector<std::string> lookups;
        std::vector<std::string> calls;
    };

    // The unload call carries no name, so the entry can only say that some resource went.
    class RecordingManagerListener final
        : public Tovik::ResourceManagerListener
    {
    public:
        void onResourceLoaded( const std::string & _name ) override
        {
            events.push_back( "loaded " + _name );
        }

        void onResourceUnLoaded() override
        {
            events.push_back( "unloaded" );
        }

        std::vector<std::string> events;
    };

    // The address of a local int serves as a unique identity that is never null. It is only
    // compared and used as a key, never read through, and stays unique as long as the int lives.
    PyObject * s_object( int & _slot )
    {
        return reinterpret_cast<PyObject *>( &_slot );
    }

    class ResourceManagerTest
        : public TovikTest::ResourceFixture
    {
    protected:
        void SetUp() override
        {
            ResourceFixture::SetUp();

            // The journal has to be in place before any resource of this type is made. Registering
            // the type is what lets packs and createResource use "Scripted".
            ScriptedResource::s_journal = &m_journal;
            m_manager->registrationType( "Scripted", &ScriptedResource::genObject );
        }

        void TearDown() override
        {
            // The base goes first: resources that are still registered may write to the journal
            // while they are deleted, so the pointer is cleared only afterwards.
            ResourceFixture::TearDown();
            ScriptedResource::s_journal = nullptr;
        }

        // Looks a resource up without keeping it: the reference is given back at once, and the
        // pointer stays good because the registry owns the object. If nobody else holds the
        // resource, this compiles and releases it, which leaves entries in the journal. An unknown
        // name gives null and a logged warning.
        ScriptedResource * scripted( const std::string & _name )
        {
            ScriptedResource * resource = m_manager->getResourceT<ScriptedResource>( _name );
            if( resource != nullptr )
            {
                m_manager->releaseResource( resource );
            }
            return resource;
        }

        // A registered scripted resource, made as a pack entry would be.
        ScriptedResource * addScripted( const std::string & _name )
        {
            Tovik::ResourceReference * resource = m_manager->createResource( _name, "Scripted" );
            EXPECT_TRUE( m_manager->registerResource( resource ) );
            // The cast holds because SetUp ties "Scripted" to ScriptedResource's own factory. The
            // pointer is borrowed from the registry, and the count is still 0.
            return static_cast<ScriptedResource *>( resource );
        }

        std::vector<std::string> m_journal;
    };

    TEST_F( ResourceManagerTest, PackEntriesAreMadeRegisteredAndLoadedAtAnyDepth )
    {
        // The attribute "Extra" is ignored, and the unknown "Group" element is passed through, so
        // that the entry inside it is found as well.
        this->loadPack( "Data/Heroes.resource", "Heroes", R"(<?xml version="1.0"?>
<DataBlock>
  <Resource Name="Hero" Type="Scripted" Extra="ignored">
    <File Path="hero.png"/>
    <Filter Value="0"/>
  </Resource>
  <Group>
    <Resource Name="Nested" Type="Scripted"/>
  </Group>
</DataBlock>)" );

        Tovik::ResourceReference * hero = m_manager->getResource( "Hero" );
        ASSERT_NE( hero, nullptr );
        EXPECT_EQ( hero->getFactoryParams().category, "Data/" );
        EXPECT_EQ( hero->getFactoryParams().group, "Heroes" );
        EXPECT_EQ( hero->getFactoryParams().file, "Data/Heroes.resource" );
        // "(end)" is noted when the entry is complete, after its child elements.
        EXPECT_EQ( static_cast<ScriptedResource *>( hero )->elements, ( std::vector<std::string>{ "File", "Filter", "(end)" } ) );
        m_manager->releaseResource( hero );

        EXPECT_NE( this->scripted( "Nested" ), nullptr );
        // The streamed part is evaluated only when the check fails, and then the log has a line,
        // so front() is never called on an empty log.
        EXPECT_TRUE( this->logLines().empty() ) << m_log.written().front().text;
    }

    TEST_F( ResourceManagerTest, CurrentStringsStayForResourcesMadeLater )
    {
        this->loadPack( "Data/First.resource", "First", "<DataBlock/>" );
        this->loadPack( "Other.resource", "Second", "<DataBlock/>" );

        // Created outside any pack, it gets the strings of the pack loaded last, although that
        // pack had no entries. "Other.resource" lies in no folder, so the category is empty and
        // does not keep "Data/" from the pack before.
        Tovik::ResourceReference * made = m_manager->createResource( "Late", "Scripted" );
        ASSERT_NE( made, nullptr );
        EXPECT_EQ( made->getFactoryParams().category, "" );
        EXPECT_EQ( made->getFactoryParams().group, "Second" );
        EXPECT_EQ( made->getFactoryParams().file, "Other.resource" );
        // createResource does not register, so this object is still the test's to delete.
        delete made;

        EXPECT_EQ( m_manager->createResource( "Late", "NoSuchKind" ), nullptr );
    }

    TEST_F( ResourceManagerTest, BadEntriesAndFilesLogTheirLines )
    {
        struct Case
        {
            const char * xml;
            std::vector<std::string> lines;
        };

        // A missing Type reads as an empty name, type names are case-sensitive, and a root other
        // than DataBlock is passed over without a word. The last case breaks off at a closing tag
        // that does not match.
        const Case cases[] = {
            { "<DataBlock><Resource Name=\"A\"/></DataBlock>", { "Don't register resource type \"\"" } },
            { "<DataBlock><Resource Name=\"A\" Type=\"scripted\"/></DataBlock>", { "Don't register resource type \"scripted\"" } },
            { "<Resources><Resource Name=\"A\" Type=\"Scripted\"/></Resources>", {} },
            { "<DataBlock><Resource Name=\"A\" Type=\"Scripted\"></DataBlock>", { "Invalid parse resource \"Data/Bad.resource\"" } },
        };

        for( const Case & c : cases )
        {
            m_log.clear();
            this->loadPack( "Data/Bad.resource", "Bad", c.xml );
            EXPECT_EQ( this->logLines(), c.lines ) << c.xml;
        }

        m_log.clear();
        // A file that does not exist gives the same line as one that cannot be parsed.
        m_manager->loadResource( "Data/", "Missing", "Data/Missing.resource" );
        EXPECT_EQ( this->logLines(), ( std::vector<std::string>{ "Invalid parse resource \"Data/Missing.resource\"" } ) );

        // An entry read before a parse error stays.
        EXPECT_NE( this->scripted( "A" ), nullptr );
    }

    TEST_F( ResourceManagerTest, TheFirstPackKeepsADuplicateNameAndTheSecondsContentIsSkipped )
    {
        this->loadPack( "Data/One.resource", "One", "<DataBlock><Resource Name=\"Hero\" Type=\"Scripted\"><A/></Resource></DataBlock>" );
        this->loadPack( "Data/Two.resource", "Two", "<DataBlock><Resource Name=\"Hero\" Type=\"Scripted\"><B/></Resource></DataBlock>" );

        // Both lines come from loading the second pack, and the group named is that of the refused
        // entry and not of the one kept.
        EXPECT_EQ( this->logLines(), ( std::vector<std::string>{
            "Warning: Duplicate resource name \"Hero\" in group \"Two\"",
            "Duplicate entry will be deleted now" } ) );
        // Checked before scripted() is called, as that compiles and releases and would add entries
        // of its own. The refused object is deleted at once, without ever being compiled.
        EXPECT_EQ( m_journal, ( std::vector<std::string>{ "delete Hero" } ) );

        ScriptedResource * hero = this->scripted( "Hero" );
        ASSERT_NE( hero, nullptr );
        EXPECT_EQ( hero->getFactoryParams().group, "One" );
        // Only the first pack's child is here: "B" was not fed into the resource that already held
        // the name.
        EXPECT_EQ( hero->elements, ( std::vector<std::string>{ "A", "(end)" } ) );

        EXPECT_FALSE( m_manager->registerResource( nullptr ) );
    }

    TEST_F( ResourceManagerTest, GetResourceOfAnUnknownNameLogsAtLevelTwo )
    {
        EXPECT_EQ( m_manager->getResource( "Nobody" ), nullptr );

        // The raw messages are read here because the level matters. They keep their line end,
        // which the lines compared elsewhere do not have.
        ASSERT_EQ( m_log.written().size(), 1u );
        EXPECT_EQ( m_log.written()[0].text, "Warning: resource named \"Nobody\" does not exist\n" );
        EXPECT_EQ( m_log.written()[0].level, 2 );
    }

    // A failed compile leaves the count at 0, so the next get starts from the beginning and tries
    // again. Two gets make two compiles, and once the result turns true the third get succeeds
    // with a count of 1.
    TEST_F( ResourceManagerTest, AFailingCompileIsTriedOnEveryReference )
    {
        ScriptedResource * broken = this->addScripted( "Broken" );
        broken->compileResult = false;

        EXPECT_EQ( m_manager->getResource( "Broken" ), nullptr );
        EXPECT_EQ( m_manager->getResource( "Broken" ), nullptr );
        EXPECT_EQ( broken->compiles, 2 );
        EXPECT_EQ( broken->countReference(), 0u );

        broken->compileResult = true;
        EXPECT_EQ( m_manager->getResource( "Broken" ), broken );
        EXPECT_EQ( broken->countReference(), 1u );
    }

    TEST_F( ResourceManagerTest, ReleaseIgnoresObjectsThatAreNotRegistered )
    {
        ScriptedResource * hero = this->addScripted( "Hero" );
        ASSERT_EQ( m_manager->getResource( "Hero" ), hero );

        ResourceFactoryParam params;
        params.name = "Hero";
        // Carries the name of a registered resource but is another object, so a release that went
        // by name alone would take the reference from the real one. Its own count is raised to 1
        // so that a wrong release would show on this side too.
        ScriptedResource impostor( params, nullptr );
        ASSERT_EQ( impostor.incrementReference(), 1u );

        m_manager->releaseResource( &impostor );
        m_manager->releaseResource( nullptr );

        EXPECT_EQ( hero->countReference(), 1u );
        EXPECT_EQ( impostor.countReference(), 1u );
    }

    TEST_F( ResourceManagerTest, ListenersHearOnlyTheFirstReferenceOfEachPeriod )
    {
        FakeScriptBridge bridge;
        // Only the addresses of these matter. They stay alive for the whole test, so no two
        // identities can coincide.
        int moduleA = 0, moduleB = 0, moduleC = 0, functionA = 0, functionB = 0;
        bridge.functions[s_object( moduleA )] = s_object( functionA );
        bridge.functions[s_object( moduleB )] = s_object( functionB );
        bridge.names[s_object( functionA )] = "A";
        bridge.names[s_object( functionB )] = "B";

        m_manager->setScriptBridge( &bridge );
        m_manager->addListener( s_object( moduleA ) );
        // The second adding of the same module changes nothing: the counts below stay at 1, and
        // four calls lead to only three lookups.
        m_manager->addListener( s_object( moduleA ) );
        m_manager->addListener( s_object( moduleB ) );
        m_manager->addListener( s_object( moduleC ) ); // has no function

        // This one reference is the one that the lookup handed over.
        EXPECT_EQ( bridge.references[s_object( functionA )], 1 );
        // A registered module is held, so no other can take its address.
        EXPECT_EQ( bridge.references[s_object( moduleA )], 1 );
        EXPECT_EQ( bridge.references[s_object( moduleB )], 1 );
        // Without the function a module is not kept as a listener, so it is not held either.
        EXPECT_EQ( bridge.references[s_object( moduleC )], 0 );
        // The round brackets matter: they build three copies of the text, one lookup each for A, B
        // and C.
        EXPECT_EQ( bridge.lookups, ( std::vector<std::string>( 3, "onHandleResourceLoaded" ) ) );

        RecordingManagerListener native;
        m_manager->addListener( &native );

        ScriptedResource * hero = this->addScripted( "Hero" );

        // Compiled directly first: the count still goes 0 to 1 only once.
        ASSERT_TRUE( hero->compile() );
        Tovik::ResourceReference * first = m_manager->getResource( "Hero" );
        Tovik::ResourceReference * second = m_manager->getResource( "Hero" );
        ASSERT_EQ( first, hero );
        ASSERT_EQ( second, hero );

        // Modules are told in the order of their identity, not of adding.
        const bool aFirst = std::less<PyObject *>()( s_object( moduleA ), s_object( moduleB ) );
        const std::vector<std::string> expected = aFirst
            ? std::vector<std::string>{ "A(ansi:Hero)", "B(ansi:Hero)" }
            : std::vector<std::string>{ "B(ansi:Hero)", "A(ansi:Hero)" };
        EXPECT_EQ( bridge.calls, expected );
        EXPECT_EQ( native.events, ( std::vector<std::string>{ "loaded Hero" } ) );

        // Two gets need two releases, and only the second brings the count to 0 and sends
        // "unloaded".
        m_manager->releaseResource( hero );
        m_manager->releaseResource( hero );
        EXPECT_EQ( native.events, ( std::vector<std::string>{ "loaded Hero", "unloaded" } ) );

        // A new period after a full release is heard again; a removed module
        // is not, and its function's reference is given back.
        m_manager->removeListener( s_object( moduleB ) );
        EXPECT_EQ( bridge.references[s_object( functionB )], 0 );
        EXPECT_EQ( bridge.references[s_object( moduleB )], 0 );
        bridge.calls.clear();
        m_manager->removeListener( &native );

        ASSERT_EQ( m_manager->getResource( "Hero" ), hero );
        EXPECT_EQ( bridge.calls, ( std::vector<std::string>{ "A(ansi:Hero)" } ) );
        // Still the two events from before: the native listener was removed ahead of this get.
        EXPECT_EQ( native.events.size(), 2u );

        // Failed compiles are not announced.
        ScriptedResource * broken = this->addScripted( "Broken" );
        broken->compileResult = false;
        bridge.calls.clear();
        EXPECT_EQ( m_manager->getResource( "Broken" ), nullptr );
        EXPECT_TRUE( bridge.calls.empty() );

        // The bridge is a local object and the manager gives its references back through it, so
        // the manager has to be destroyed before the test ends. The module's and the function's
        // counts falling to 0 show that nothing stays held.
        m_services->resources.reset();
        m_manager = nullptr;
        EXPECT_EQ( bridge.references[s_object( functionA )], 0 );
        EXPECT_EQ( bridge.references[s_object( moduleA )], 0 );
    }

    TEST_F( ResourceManagerTest, DirectOperationsByNameAndByGroup )
    {
        this->loadPack( "Data/P.resource", "P", "<DataBlock><Resource Name=\"b\" Type=\"Scripted\"/><Resource Name=\"a\" Type=\"Scripted\"/></DataBlock>" );
        this->loadPack( "Data/Q.resource", "Q", "<DataBlock><Resource Name=\"c\" Type=\"Scripted\"/></DataBlock>" );

        ScriptedResource * a = static_cast<ScriptedResource *>( m_manager->getResource( "a" ) );
        ScriptedResource * b = static_cast<ScriptedResource *>( m_manager->getResource( "b" ) );
        ScriptedResource * c = static_cast<ScriptedResource *>( m_manager->getResource( "c" ) );
        ASSERT_TRUE( a != nullptr && b != nullptr && c != nullptr );
        // Each of the three now has one reference. The compiles that brought them there are
        // dropped from the journal so that later checks see only their own.
        m_journal.clear();

        EXPECT_TRUE( m_manager->directResourceCompile( "a" ) );
        EXPECT_TRUE( m_manager->directResourceCompile( "a" ) );
        EXPECT_FALSE( m_manager->directResourceCompile( "nobody" ) );
        // One from the get and one from each of the two direct compiles. The unknown name returned
        // false and added nothing.
        EXPECT_EQ( a->countReference(), 3u );

        // Unload gives back every reference and releases once, at the last.
        m_manager->directResourceUnload( "a" );
        EXPECT_EQ( a->countReference(), 0u );
        EXPECT_EQ( a->releases, 1 );
        // Unknown names are passed over here, without a result to check.
        m_manager->directResourceUnload( "nobody" );
        m_manager->directResourceRelease( "nobody" );

        m_manager->directResourceRelease( "c" );
        EXPECT_EQ( c->countReference(), 0u );
        EXPECT_EQ( c->releases, 1 );

        m_journal.clear();
        // Takes one reference on each resource of the group per call: a goes from 0 to 2 and b
        // from 1 to 3. Only a is compiled, and only the first time, because b was already in use;
        // c belongs to the other group and stays at 0.
        m_manager->directResourceFileCompile( "P" );
        m_manager->directResourceFileCompile( "P" );
        EXPECT_EQ( m_journal, ( std::vector<std::string>{ "compile a" } ) );
        EXPECT_EQ( a->countReference(), 2u );
        EXPECT_EQ( b->countReference(), 3u );
        EXPECT_EQ( c->countReference(), 0u );

        // Takes one reference from each resource of the group, while the unload below takes
        // whatever is left.
        m_manager->directResourceFileRelease( "P" );
        EXPECT_EQ( a->countReference(), 1u );
        EXPECT_EQ( b->countReference(), 2u );

        m_journal.clear();
        m_manager->directResourceFileUnload( "P" );
        // The order is by name, although the pack lists b first. Each is released once, no matter
        // how many references it gave back.
        EXPECT_EQ( m_journal, ( std::vector<std::string>{ "release a", "release b" } ) );
        EXPECT_EQ( b->countReference(), 0u );
    }

    TEST_F( ResourceManagerTest, CreateResourceFromXmlRegistersTheLastEntry )
    {
        // An empty pack is enough to set the current group, which the resources made below take
        // over.
        this->loadPack( "Data/P.resource", "P", "<DataBlock/>" );

        Tovik::ResourceReference * one = m_manager->createResourceFromXml( "<Resource Name=\"One\" Type=\"Scripted\"><File/></Resource>" );
        ASSERT_NE( one, nullptr );
        EXPECT_EQ( one->getName(), "One" );
        // Making a resource from XML registers it but does not take a reference, so it is not
        // compiled yet.
        EXPECT_EQ( one->countReference(), 0u );
        EXPECT_EQ( one->getFactoryParams().group, "P" );
        EXPECT_EQ( static_cast<ScriptedResource *>( one )->elements, ( std::vector<std::string>{ "File", "(end)" } ) );

        // Any root element will do here. Both entries are registered, but only the last is
        // returned, so the first has to be fetched by name.
        Tovik::ResourceReference * last = m_manager->createResourceFromXml(
            "<List><Resource Name=\"Two\" Type=\"Scripted\"/><Resource Name=\"Three\" Type=\"Scripted\"/></List>" );
        ASSERT_NE( last, nullptr );
        EXPECT_EQ( last->getName(), "Three" );
        EXPECT_NE( this->scripted( "Two" ), nullptr );
        EXPECT_TRUE( this->logLines().empty() );

        struct Case
        {
            std::string xml;
            std::vector<std::string> lines;
        };

        // Kept in variables because the log repeats the whole text that was passed in.
        const std::string unknown = "<Resource Name=\"Four\" Type=\"Unknown\"/>";
        const std::string broken = "<Resource Name=\"Five\"";
        const std::string duplicate = "<Resource Name=\"One\" Type=\"Scripted\"/>";

        // An unknown type and a duplicate parse well but leave no new resource, so the reason is
        // logged first and the format line after it. Broken text stops at the parser with a single
        // line.
        const Case cases[] = {
            { unknown, { "Don't register resource type \"Unknown\"", "This xml file \"" + unknown + "\" has invalid external node format" } },
            { broken, { "Invalid parse external node \"" + broken + "\"" } },
            { duplicate, { "Warning: Duplicate resource name \"One\" in group \"P\"", "Duplicate entry will be deleted now"
                , "This xml file \"" + duplicate + "\" has invalid external node format" } },
        };

        for( const Case & c : cases )
        {
            m_log.clear();
            EXPECT_EQ( m_manager->createResourceFromXml( c.xml ), nullptr ) << c.xml;
            EXPECT_EQ( this->logLines(), c.lines ) << c.xml;
        }
    }

    TEST_F( ResourceManagerTest, DestructionReleasesAllThenDeletesAllInNameOrder )
    {
        // The three are made out of name order and in different states: c is held through the
        // manager, a is compiled directly with no reference, and b is never compiled.
        ScriptedResource * c = this->addScripted( "c" );
        ScriptedResource * a = this->addScripted( "a" );
        this->addScripted( "b" );

        ASSERT_EQ( m_manager->getResource( "c" ), c );
        ASSERT_TRUE( a->compile() );
        m_journal.clear();

        m_services->resources.reset();
        m_manager = nullptr;

        // All releases come before the first deletion, so no resource is deleted while others are
        // still in use. Being compiled decides the release and not the count: a is released with a
        // count of 0, and b is only deleted.
        EXPECT_EQ( m_journal, ( std::vector<std::string>{ "release a", "release c", "delete a", "delete b", "delete c" } ) );
    }

    // Resources that arrive at the general overload leave their name, and the three image kinds
    // with overloads of their own leave a word for the kind. The other overloads are empty, so a
    // resource sent to one of them by mistake would be missing from both lists.
    class CountingVisitor final
        : public Tovik::ResourceVisitor
    {
    public:
        void visit( Tovik::ResourceAnimation * ) override {}
        void visit( Tovik::ResourceEmitterContainer * ) override {}
        void visit( Tovik::ResourceFont * ) override {}
        void visit( Tovik::ResourcePlaylist * ) override {}
        void visit( Tovik::ResourceSound * ) override {}
        void visit( Tovik::ResourceWindow * ) override {}
        void visit( Tovik::ResourceVideo * ) override {}
        void visit( Tovik::ResourceMeshMS3D * ) override {}
        void visit( Tovik::ResourceTilePolygon * ) override {}
        void visit( Tovik::ResourceReference * _resource ) override { general.push_back( _resource->getName() ); }
        void visit( Tovik::ResourceImageDefault * ) override { images.push_back( "default" ); }
        void visit( Tovik::ResourceImageSet * ) override { images.push_back( "set" ); }
        void visit( Tovik::ResourceImageCell * ) override { images.push_back( "cell" ); }
        void visit( Tovik::ResourceMaterial * ) override {}
        void visit( Tovik::ResourceMeshNoise * ) override {}

        std::vector<std::string> general;
        std::vector<std::string> images;
    };

    TEST_F( ResourceManagerTest, VisitorsReachTheResourcesOfOnePackFile )
    {
        // The two scripted entries stand out of name order, so that the visiting order can be told
        // from the order in the file.
        this->loadPack( "Data/P.resource", "P", R"(<DataBlock>
  <Resource Name="s2" Type="Scripted"/>
  <Resource Name="s1" Type="Scripted"/>
  <Resource Name="i1" Type="ResourceImageDefault"/>
  <Resource Name="i2" Type="ResourceImageSet"/>
  <Resource Name="i3" Type="ResourceImageCell"/>
  <Resource Name="i4" Type="ResourceImageAtlas"/>
  <Resource Name="t" Type="ResourceTexture"/>
</DataBlock>)" );
        this->loadPack( "Data/Q.resource", "Q", "<DataBlock><Resource Name=\"s0\" Type=\"Scripted\"/></DataBlock>" );

        CountingVisitor visitor;
        // Selects by the path of the pack file and not by the group name, which keeps "s0" from
        // the second pack out.
        m_manager->visitResources( &visitor, "Data/P.resource" );

        // The visitor has no overload for an atlas or a texture, so "i4" and "t" arrive at the
        // general one together with the scripted resources. The names come in sorted order.
        EXPECT_EQ( visitor.general, ( std::vector<std::string>{ "i4", "s1", "s2", "t" } ) );
        EXPECT_EQ( visitor.images, ( std::vector<std::string>{ "default", "set", "cell" } ) );

        // The registry keeps the key even when the object is renamed.
        Tovik::ResourceReference * s1 = m_manager->getResource( "s1" );
        // The reference is given back while the object is still registered, since a release
        // ignores objects the registry does not know. After unregistering, the object belongs to
        // the test, which deletes it.
        m_manager->releaseResource( s1 );
        m_manager->unregisterResource( s1 );
        EXPECT_EQ( m_manager->getResource( "s1" ), nullptr );
        delete s1;
    }
}
