/*
 * Checks XML parsing from files, streams, buffers and strings by comparing a journal of listener
 * calls with the exact sequence expected. The fixture writes small documents to a temporary
 * folder, opens it through a file engine and publishes that engine in a holder, where parsing by
 * file name depends on it. Listeners are created with new and handed over, and their deletions are
 * journaled too, so each comparison covers ownership as well as call order. Successful, nested and
 * failing parses are covered, as are the error texts they leave.
 */
#include "engine/XmlEngine.h"

#include "engine/FileEngine.h"
#include "foundation/Holder.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlElementListenerMethod.h"
#include "foundation/XmlParserElement.h"
#include "systems/files_win32/FileSystem.h"
#include "tests/engine/ShortStream.h"
#include "tests/support/MemoryDataStream.h"
#include "tests/support/RecordingLogSystem.h"
#include "tests/systems/files/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace XmlParserElement;

namespace
{
    typedef std::vector<std::string> Journal;

    // Journals every start tag and end of block and its own deletion; an
    // Include element makes it parse the named file from inside the parse.
    class Loader
        : public XmlElementListener
    {
    public:
        // The name prefixes each entry. It grows by ".block" for a pushed listener and by "/" plus
        // the file name for an include, so an entry shows the nesting that produced it.
        Loader( Journal & _journal, const std::string & _name, Tovik::XmlEngine & _engine )
            : m_journal( _journal )
            , m_name( _name )
            , m_engine( _engine )
        {
        }

        // Writes to the journal, so a loader must be gone before the fixture's journal is
        // destroyed.
        ~Loader() override
        {
            m_journal.push_back( m_name + ":deleted" );
        }

        void parseXML( XmlElement * _element ) override
        {
            // A null element marks the end of the block this listener was pushed for; it has to be
            // handled before the element is read.
            if( _element == nullptr )
            {
                m_journal.push_back( m_name + ":null" );
                return;
            }

            std::string entry = m_name + ":" + element_get_title( _element );
            std::string include;
            // The element itself holds the position of this walk. Only values are journaled, not
            // keys: Root with Name="menu" gives "root:Root menu".
            for( element_begin_attributes( _element ); element_valid_attributes( _element ); element_next_attributes( _element ) )
            {
                entry += std::string( " " ) + element_get_attribute_value( _element );
                if( element_compare_attribute_key( _element, "File" ) )
                {
                    // Copied into a string, so the name no longer depends on the element when the
                    // nested parse starts.
                    include = element_get_attribute_value( _element );
                }
            }
            // Journaled before the nested parse, so the Include entry comes ahead of everything
            // the included file adds.
            m_journal.push_back( entry );

            if( element_compare_title( _element, "Root" ) )
            {
                // The pushed listener receives the contents of Root and is not deleted here. It is
                // pushed for an empty Root too, which then yields just the null call and the
                // deletion.
                element_push_listener_impl( _element, new Loader( m_journal, m_name + ".block", m_engine ) );
            }
            if( include.empty() == false )
            {
                // Runs while the outer parse is still inside this call. The new loader belongs to
                // the engine whatever the result, so no pointer to it is kept.
                bool done = m_engine.parseXmlFile( include, new Loader( m_journal, m_name + "/" + include, m_engine ) );
                m_journal.push_back( m_name + ( done ? ":included" : ":include failed" ) );
            }
        }

    private:
        Journal & m_journal;
        std::string m_name;
        Tovik::XmlEngine & m_engine;
    };

    struct XmlEngineFixture
        : testing::Test
    {
        void SetUp() override
        {
            ASSERT_FALSE( folder.path().empty() );
            working.reset( new TovikTest::WorkingFolder( folder.path() ) );

            // Group gets no listener of its own, so Item goes to the same block listener as Group.
            folder.write( "Game/Scenes/Menu/Scene.xml", "<Root Name=\"menu\"><First/><Group><Item/></Group></Root>" );
            // The included path differs from the written one in case and uses backslashes, so the
            // nested lookup has to accept both.
            folder.write( "Game/Outer.xml", "<Root><Include File=\"Scenes\\Menu\\scene.xml\"/><After/></Root>" );
            folder.write( "Game/Deep.xml", "<Root><Include File=\"outer.xml\"/><Last/></Root>" );
            folder.write( "Game/Broken.xml", "<Root><First/>" );
            folder.write( "Game/Russian.xml",
                "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Root Name=\"\xcc\xe5\xed\xfe\"/>" );
            folder.write( "Game/Bad1251.xml",
                "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Root Name=\"\x98\"/>" );
            // A folder with a file's name gives a path that exists but cannot be opened as a file.
            folder.makeFolder( "Game/Folder.xml" );

            ASSERT_TRUE( initInterfaceSystem( &system ) );
            system->inititalize( &log );
            fileEngine.reset( new Tovik::FileEngine( system ) );
            fileEngine->loadPath( "Game" );
            Tovik::Holder<Tovik::FileEngine>::set( fileEngine.get() );
        }

        // Undoes SetUp in reverse: the holder lets go of the engine before it is destroyed, and
        // the engine goes before the system it was built on.
        void TearDown() override
        {
            Tovik::Holder<Tovik::FileEngine>::clear();
            fileEngine.reset();
            releaseInterfaceSystem( system );
            working.reset();
        }

        XmlElementListener * loader( const std::string & _name )
        {
            return new Loader( journal, _name, xml );
        }

        // Declared first and so destroyed last, after the working folder set inside it has been
        // reset.
        TovikTest::TempFolder folder;
        std::unique_ptr<TovikTest::WorkingFolder> working;
        TovikTest::RecordingLogSystem log;
        Tovik::FileSystemInterface * system = nullptr;
        std::unique_ptr<Tovik::FileEngine> fileEngine;
        Tovik::XmlEngine xml;
        Journal journal;
    };
}

TEST_F( XmlEngineFixture, ParsesAFileThroughTheFileEngine )
{
    EXPECT_TRUE( xml.parseXmlFile( "scenes/menu/SCENE.XML", loader( "root" ) ) );
    // There is one null entry although Group closes as well, because only Root had a listener
    // pushed. The block listener is deleted before the one that pushed it.
    const Journal expected = {
        "root:Root menu", "root.block:First", "root.block:Group", "root.block:Item",
        "root.block:null", "root.block:deleted", "root:deleted" };
    EXPECT_EQ( journal, expected );
}

TEST_F( XmlEngineFixture, ParsesFromInsideAListener )
{
    EXPECT_TRUE( xml.parseXmlFile( "Deep.xml", loader( "deep" ) ) );
    // Three documents are open at once: Deep includes Outer, which includes the menu scene. Each
    // inner listener is deleted before the ":included" entry, and the outer document then carries
    // on with After or Last.
    const Journal expected = {
        "deep:Root", "deep.block:Include outer.xml",
        "deep.block/outer.xml:Root", "deep.block/outer.xml.block:Include Scenes\\Menu\\scene.xml",
        "deep.block/outer.xml.block/Scenes\\Menu\\scene.xml:Root menu",
        "deep.block/outer.xml.block/Scenes\\Menu\\scene.xml.block:First",
        "deep.block/outer.xml.block/Scenes\\Menu\\scene.xml.block:Group",
        "deep.block/outer.xml.block/Scenes\\Menu\\scene.xml.block:Item",
        "deep.block/outer.xml.block/Scenes\\Menu\\scene.xml.block:null",
        "deep.block/outer.xml.block/Scenes\\Menu\\scene.xml.block:deleted",
        "deep.block/outer.xml.block/Scenes\\Menu\\scene.xml:deleted",
        "deep.block/outer.xml.block:included",
        "deep.block/outer.xml.block:After",
        "deep.block/outer.xml.block:null", "deep.block/outer.xml.block:deleted",
        "deep.block/outer.xml:deleted",
        "deep.block:included",
        "deep.block:Last", "deep.block:null", "deep.block:deleted", "deep:deleted" };
    EXPECT_EQ( journal, expected );

    // The main parser is idle again and parses the next document.
    journal.clear();
    EXPECT_TRUE( xml.parseXmlString( "<Root/>", loader( "next" ) ) );
    EXPECT_EQ( journal, ( Journal{ "next:Root", "next.block:null", "next.block:deleted", "next:deleted" } ) );
}

TEST_F( XmlEngineFixture, UnreadableInputDeletesTheListener )
{
    // A missing file is only tested for, so nothing is logged; a folder
    // exists and fails to open.
    struct Case { const char * name; size_t lines; };
    const Case cases[] = {
        { "Missing.xml", 0 },
        { "Folder.xml", 1 },
    };
    for( const Case & c : cases )
    {
        journal.clear();
        log.clear();
        EXPECT_FALSE( xml.parseXmlFile( c.name, loader( "root" ) ) ) << c.name;
        // The listener exists before the call starts, so the engine must delete it even when no
        // parsing takes place.
        EXPECT_EQ( journal, Journal{ "root:deleted" } ) << c.name;
        EXPECT_EQ( log.written().size(), c.lines ) << c.name;
    }
    EXPECT_TRUE( log.hasWritten( "Error while opening file Folder.xml\n" ) );

    journal.clear();
    // The cast selects the overload that takes a stream.
    EXPECT_FALSE( xml.parseXmlFile( static_cast<Tovik::DataStreamInterface *>( nullptr ), loader( "root" ) ) );
    EXPECT_EQ( journal, Journal{ "root:deleted" } );

    // Without a file engine nothing can be read.
    journal.clear();
    Tovik::Holder<Tovik::FileEngine>::clear();
    EXPECT_FALSE( xml.parseXmlFile( "Outer.xml", loader( "root" ) ) );
    EXPECT_EQ( journal, Journal{ "root:deleted" } );
}

TEST_F( XmlEngineFixture, MalformedDocumentsFail )
{
    struct Case { const char * name; Journal expected; const char * error; };
    const Case cases[] = {
        { "Broken.xml", { "root:Root", "root.block:First", "root:deleted", "root.block:deleted" }, "no element found at line 1\n" },
        { "Bad1251.xml", { "root:deleted" }, " at line 2\n" },
    };
    for( const Case & c : cases )
    {
        journal.clear();
        // Parse errors are read from stderr, not from the log. Fetching the text ends the capture,
        // so each case starts a new one.
        testing::internal::CaptureStderr();
        EXPECT_FALSE( xml.parseXmlFile( c.name, loader( "root" ) ) ) << c.name;
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_NE( error.find( c.error ), std::string::npos ) << c.name << ": " << error;
        EXPECT_EQ( journal, c.expected ) << c.name;
    }

    journal.clear();
    testing::internal::CaptureStderr();
    EXPECT_FALSE( xml.parseXmlString( "", loader( "root" ) ) );
    EXPECT_FALSE( xml.parseXmlBuffer( std::vector<char>(), loader( "root" ) ) );
    // Empty input is an error, not an empty document: the string and the buffer each add one
    // message.
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "no element found at line 1\nno element found at line 1\n" );
    EXPECT_EQ( journal, ( Journal{ "root:deleted", "root:deleted" } ) );
}

TEST_F( XmlEngineFixture, Windows1251DocumentReachesListenersAsUtf8 )
{
    EXPECT_TRUE( xml.parseXmlFile( "russian.xml", loader( "root" ) ) );
    // Each letter becomes two bytes: 0xCC is U+041C, which is D0 9C in UTF-8, and 0xFE is U+044E,
    // which is D1 8E.
    EXPECT_EQ( journal, ( Journal{ "root:Root \xd0\x9c\xd0\xb5\xd0\xbd\xd1\x8e", "root.block:null", "root.block:deleted", "root:deleted" } ) );
}

TEST_F( XmlEngineFixture, ParsesStreamsBuffersAndStrings )
{
    // The stream is read from where it stands and moved back to its start.
    TovikTest::MemoryDataStream stream( std::string( "<Root A=\"1\"/>" ) );
    EXPECT_TRUE( xml.parseXmlFile( &stream, loader( "stream" ) ) );
    EXPECT_EQ( stream.tell(), 0 );
    // The stream stays the caller's; the engine must not release it.
    EXPECT_EQ( stream.releaseCount(), 0 );

    const std::string text = "<Root B=\"2\"/>";
    EXPECT_TRUE( xml.parseXmlBuffer( std::vector<char>( text.begin(), text.end() ), loader( "buffer" ) ) );
    EXPECT_TRUE( xml.parseXmlString( "<Root C=\"3\"/>", loader( "string" ) ) );

    // The journal is not cleared between the three parses, so this also shows that each listener
    // is deleted before the next parse begins.
    const Journal expected = {
        "stream:Root 1", "stream.block:null", "stream.block:deleted", "stream:deleted",
        "buffer:Root 2", "buffer.block:null", "buffer.block:deleted", "buffer:deleted",
        "string:Root 3", "string.block:null", "string.block:deleted", "string:deleted" };
    EXPECT_EQ( journal, expected );
}

TEST_F( XmlEngineFixture, ParsesOnlyTheBytesAStreamDelivered )
{
    // The buffer behind the missing bytes is filled first with what would
    // break the document if it were parsed.
    testing::internal::CaptureStderr();
    // The text is 7 + 4000 + 2 = 4009 bytes, with '<' from offset 7 on. The next document has 13
    // bytes, so reading past its end in the same buffer would meet '<' at offset 13.
    EXPECT_FALSE( xml.parseXmlString( std::string( "<Root/>" ) + std::string( 4000, '<' ) + "xx", loader( "junk" ) ) );
    testing::internal::GetCapturedStderr();

    TovikTest::ShortStream stream( "<Root D=\"4\"/>", 4096 );
    // Drops the entries of the failed parse, which was needed only for the bytes it left behind.
    journal.clear();
    EXPECT_TRUE( xml.parseXmlFile( &stream, loader( "short" ) ) );
    EXPECT_EQ( journal, ( Journal{ "short:Root 4", "short.block:null", "short.block:deleted", "short:deleted" } ) );
    EXPECT_EQ( stream.tell(), 0 );
}
