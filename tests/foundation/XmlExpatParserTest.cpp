/*
 * Checks the expat-based XML parser through the calls its listeners receive. A document is copied
 * into the parser's own buffer and parsed with a root listener; while an element is handled, a
 * listener may push another one for the block inside it or set one for its text. The probes write
 * calls and deletions to a journal, so comparing journals checks order and ownership at once.
 * Further tests cover failed parses, exceptions thrown by listeners, attributes, a second parser
 * run inside a callback, and encodings that expat does not know itself.
 */
#include "foundation/XmlElement.h"
#include "foundation/XmlElementListenerMethod.h"
#include "foundation/XmlElementValueListener.h"
#include "foundation/XmlExpatParser.h"
#include "foundation/XmlParser.h"
#include "foundation/XmlParserElement.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

using namespace XmlParserElement;

namespace
{
    typedef std::vector<std::string> Journal;

    // Records every call it gets and its own deletion; pushes the listener
    // that _pushes makes for an element of that name.
    class ProbeListener
        : public XmlElementListener
    {
    public:
        // Maps an element name to a factory rather than to a finished listener, because the parser
        // deletes what is pushed and a new object is needed for a further match.
        typedef std::map<std::string, std::function<XmlElementListener *()>> Pushes;

        ProbeListener( Journal & _journal, const std::string & _name, Pushes _pushes = Pushes() )
            : m_journal( _journal )
            , m_name( _name )
            , m_pushes( _pushes )
        {
        }

        ~ProbeListener() override
        {
            // The journal is held by reference, so it has to outlive the listener, including one
            // that the parser still owns when it is destroyed.
            m_journal.push_back( m_name + ":deleted" );
        }

        void parseXML( XmlElement * _element ) override
        {
            // A null element marks the end of the listener's block; it has no title to record.
            if( _element == nullptr )
            {
                m_journal.push_back( m_name + ":null" );
                return;
            }

            m_journal.push_back( m_name + ":" + element_get_title( _element ) );

            auto it = m_pushes.find( element_get_title( _element ) );
            if( it != m_pushes.end() )
            {
                // From here the new listener belongs to the parser. It receives the elements
                // inside this one, while the current listener waits below it.
                element_push_listener_impl( _element, it->second() );
            }
        }

    private:
        Journal & m_journal;
        std::string m_name;
        Pushes m_pushes;
    };

    class ProbeValueListener
        : public XmlElementValueListener
    {
    public:
        ProbeValueListener( Journal & _journal )
            : m_journal( _journal )
        {
        }

        ~ProbeValueListener() override
        {
            m_journal.push_back( "value:deleted" );
        }

        void call( const char * _text ) override
        {
            m_journal.push_back( std::string( "value:[" ) + _text + "]" );
        }

    private:
        Journal & m_journal;
    };

    // Parses a whole text in one go. The parser takes over the listener and deletes it whether the
    // parse succeeds or fails, so callers pass a new object and do not touch it afterwards.
    bool parseText( XmlExpatParser & _parser, const std::string & _text, XmlElementListener * _listener )
    {
        // The buffer belongs to the parser and has to be requested and filled before parseXML,
        // with the same size.
        void * buffer = _parser.makeBuffer( _text.size() );
        if( _text.empty() == false )
        {
            std::memcpy( buffer, _text.data(), _text.size() );
        }

        return _parser.parseXML( _text.size(), _listener );
    }

    // A listener that pushes nothing makes six journal entries from this text: four elements, the
    // null call and the deletion. Tests that check for a size of 6 rely on that.
    const char * const s_fixture = "<Root><First/><Group><Item/></Group></Root>";
}

TEST( XmlExpatParser, NestedListenersReceiveTheirBlocks )
{
    Journal journal;
    // The maps are nested like the document: root pushes L1 inside Root, and L1 pushes L2 inside
    // Group. The lambdas run during the parse, while the captured journal is still alive.
    ProbeListener * root = new ProbeListener( journal, "root", {
        { "Root", [&] {
            return new ProbeListener( journal, "L1", {
                { "Group", [&] { return new ProbeListener( journal, "L2" ); } } } ); } } } );

    XmlExpatParser parser;
    EXPECT_TRUE( parseText( parser, s_fixture, root ) );

    // A block ends with a null call to its listener and then its deletion, innermost first. Root
    // gave the block of Root to L1 and so gets no null call itself, just the deletion after the
    // parse.
    const Journal expected = {
        "root:Root", "L1:First", "L1:Group", "L2:Item", "L2:null", "L2:deleted",
        "L1:null", "L1:deleted", "root:deleted" };
    EXPECT_EQ( journal, expected );
    EXPECT_EQ( parser.topListener(), nullptr );
}

TEST( XmlExpatParser, RootListenerThatPushesNothingSeesEveryTag )
{
    Journal journal;
    XmlExpatParser parser;
    EXPECT_TRUE( parseText( parser, s_fixture, new ProbeListener( journal, "root" ) ) );

    // Without a push the same listener gets elements of every depth, and the closing of First,
    // Group and Item goes unreported. One null call comes at the end.
    const Journal expected = {
        "root:Root", "root:First", "root:Group", "root:Item", "root:null", "root:deleted" };
    EXPECT_EQ( journal, expected );
}

TEST( XmlExpatParser, ListenerPushedOnAnEmptyElementGetsOnlyTheNullCall )
{
    Journal journal;
    ProbeListener * root = new ProbeListener( journal, "root", {
        { "Root", [&] {
            return new ProbeListener( journal, "L1", {
                { "First", [&] { return new ProbeListener( journal, "E" ); } } } ); } } } );

    XmlExpatParser parser;
    EXPECT_TRUE( parseText( parser, s_fixture, root ) );

    // E is pushed for First, which has no content, so its end follows at once. L1 then carries on
    // with Group, and since nothing is pushed there, Item reaches L1 as well.
    const Journal expected = {
        "root:Root", "L1:First", "E:null", "E:deleted", "L1:Group", "L1:Item", "L1:null", "L1:deleted",
        "root:deleted" };
    EXPECT_EQ( journal, expected );
}

TEST( XmlExpatParser, FailedParsesDeleteTheListenersWithoutNullCalls )
{
    struct Case { const char * text; Journal expected; const char * error; };
    const Case cases[] = {
        { "", { "root:deleted" }, "no element found at line 1\n" },
        { "<Root><First/><Group><Item></Group></Root>",
          { "root:Root", "L1:First", "L1:Group", "L2:Item", "root:deleted", "L1:deleted", "L2:deleted" },
          "mismatched tag at line 1\n" },
        { "<Root>\n<First/>\n<Group>",
          { "root:Root", "L1:First", "L1:Group", "root:deleted", "L1:deleted", "L2:deleted" },
          "no element found at line 3\n" },
    };

    // One parser serves the whole table, so a case also shows that the failure before it left
    // nothing behind.
    XmlExpatParser parser;
    for( const Case & c : cases )
    {
        Journal journal;
        ProbeListener * root = new ProbeListener( journal, "root", {
            { "Root", [&] {
                return new ProbeListener( journal, "L1", {
                    { "Group", [&] { return new ProbeListener( journal, "L2" ); } } } ); } } } );

        // The parser reports errors on stderr. The capture has to start before the parse, and
        // fetching the text ends it, which allows the next round to start a new one.
        testing::internal::CaptureStderr();
        EXPECT_FALSE( parseText( parser, c.text, root ) ) << c.text;
        EXPECT_EQ( testing::internal::GetCapturedStderr(), c.error ) << c.text;
        EXPECT_EQ( journal, c.expected ) << c.text;
        // The status tells whether a parse is running, so it has to be false again after a
        // failure.
        EXPECT_FALSE( parser.parseStatus() );
    }

    // The parser was reset after each failure and reads a good document.
    Journal journal;
    EXPECT_TRUE( parseText( parser, s_fixture, new ProbeListener( journal, "root" ) ) );
    EXPECT_EQ( journal.size(), 6u );
}

TEST( XmlExpatParser, AnExceptionFromAListenerFailsTheParseAndGoesNoFurther )
{
    // What a listener throws must not unwind through expat: the parse fails
    // with the exception's text as its error, every listener is deleted and
    // none is called again.
    struct Thrower
        : XmlElementListener
    {
        Journal & journal;
        std::function<void( XmlElement * )> act;
        Thrower( Journal & _journal, std::function<void( XmlElement * )> _act ) : journal( _journal ), act( _act ) {}
        ~Thrower() override { journal.push_back( "thrower:deleted" ); }
        void parseXML( XmlElement * _element ) override
        {
            // The entry is written before the action runs, so the call that throws still shows up
            // in the journal.
            journal.push_back( _element != nullptr ? std::string( "thrower:" ) + element_get_title( _element ) : "thrower:null" );
            act( _element );
        }
    };
    // Throws in place of recording the text. The inherited destructor still writes
    // "value:deleted", which proves that the value listener is freed.
    struct ThrowingValue
        : ProbeValueListener
    {
        explicit ThrowingValue( Journal & _journal ) : ProbeValueListener( _journal ) {}
        void call( const char * ) override { throw std::runtime_error( "bad value" ); }
    };

    struct Case
    {
        const char * what;
        // The action gets the journal as a parameter because the table is built before the journal
        // of a round exists.
        std::function<void( Journal &, XmlElement * )> act;
        Journal expected;
        const char * error;
    };
    const Case cases[] = {
        { "out of memory at an element",
          []( Journal &, XmlElement * _e ) { if( _e != nullptr && element_compare_title( _e, "Bad" ) ) throw std::bad_alloc(); },
          { "thrower:Root", "thrower:First", "thrower:Bad", "thrower:deleted" }, "std::bad_alloc at line 2\n" },
        { "at the end of the block",
          []( Journal &, XmlElement * _e ) { if( _e == nullptr ) throw std::runtime_error( "end" ); },
          { "thrower:Root", "thrower:First", "thrower:Bad", "thrower:After", "thrower:null", "thrower:deleted" }, "end at line 3\n" },
        { "in a value listener",
          []( Journal & _j, XmlElement * _e ) { if( _e != nullptr && element_compare_title( _e, "Bad" ) ) element_set_listener_value_impl( _e, new ThrowingValue( _j ) ); },
          { "thrower:Root", "thrower:First", "thrower:Bad", "value:deleted", "thrower:deleted" }, "bad value at line 2\n" },
        { "not an exception class",
          []( Journal &, XmlElement * _e ) { if( _e != nullptr && element_compare_title( _e, "First" ) ) throw 7; },
          { "thrower:Root", "thrower:First", "thrower:deleted" }, "unknown exception at line 1\n" },
    };

    XmlExpatParser parser;
    for( const Case & c : cases )
    {
        Journal journal;
        Thrower * root = new Thrower( journal, [&]( XmlElement * _e ) { c.act( journal, _e ); } );

        testing::internal::CaptureStderr();
        EXPECT_FALSE( parseText( parser, "<Root><First/>\n<Bad>text</Bad>\n<After/></Root>", root ) ) << c.what;
        EXPECT_EQ( testing::internal::GetCapturedStderr(), c.error ) << c.what;
        EXPECT_EQ( journal, c.expected ) << c.what;
        EXPECT_FALSE( parser.parseStatus() ) << c.what;
        // No deleted listener may stay behind as the current one, or the next parse would start on
        // top of it.
        EXPECT_EQ( parser.topListener(), nullptr ) << c.what;

        // The next document parses as if nothing had happened.
        Journal next;
        EXPECT_TRUE( parseText( parser, s_fixture, new ProbeListener( next, "root" ) ) ) << c.what;
        EXPECT_EQ( next.size(), 6u ) << c.what;
    }
}

TEST( XmlExpatParser, AttributesAreWalkedInOrder )
{
    struct Reader
    {
        std::vector<std::string> pairs;
        bool sawNullTitle = false;

        void loader( XmlElement * _element )
        {
            if( _element == nullptr )
            {
                // At the end of Root the loader gets a null element. The title functions have to
                // accept it, giving a null title and no match, so that loaders may compare titles
                // without checking first.
                sawNullTitle = element_get_title( _element ) == nullptr
                    && element_compare_title( _element, "Root" ) == false;
                return;
            }

            // Titles are compared with regard to case. A match here would add an entry that the
            // expected list does not have.
            if( element_compare_title( _element, "root" ) )
            {
                pairs.push_back( "case-insensitive title" );
            }
            // The functions take just the element, so the walk has no iterator of its own; it
            // begins with element_begin_attributes and ends when no valid attribute is left.
            for( element_begin_attributes( _element ); element_valid_attributes( _element ); element_next_attributes( _element ) )
            {
                std::string key = element_compare_attribute_key( _element, "Value" ) ? "Value!" : "other";
                pairs.push_back( key + "=" + element_get_attribute_value( _element ) );
            }
        }
    };

    Reader reader;
    XmlExpatParser parser;
    // The reader is a local object: the parser deletes the listener made around it, not the
    // reader, which is read after the parse.
    EXPECT_TRUE( parseText( parser, "<Root Value=\"1\" value=\"2\" Name=\"&lt;x&gt;\"/>"
        , makeXmlElementListener( &reader, &Reader::loader ) ) );

    // "value" counts as another key than "Value", and expat has already turned &lt;x&gt; into <x>
    // before the loader sees it.
    const std::vector<std::string> expected = { "Value!=1", "other=2", "other=<x>" };
    EXPECT_EQ( reader.pairs, expected );
    EXPECT_TRUE( reader.sawNullTitle );
}

TEST( XmlExpatParser, BaseLoaderBoundThroughTheBaseReachesTheOverride )
{
    struct Base
    {
        virtual ~Base() = default;
        virtual void loader( XmlElement * _element )
        {
            if( _element != nullptr )
            {
                calls.push_back( std::string( "base:" ) + element_get_title( _element ) );
            }
        }
        // The list sits in the base and both loaders write to it, so the prefix alone tells which
        // of them ran.
        std::vector<std::string> calls;
    };
    struct Derived
        : Base
    {
        void loader( XmlElement * _element ) override
        {
            if( _element != nullptr )
            {
                calls.push_back( std::string( "derived:" ) + element_get_title( _element ) );
            }
        }
    };

    Derived derived;
    Base * base = &derived;
    XmlExpatParser parser;
    // The method pointer names Base::loader, but a call through a pointer to a virtual member
    // picks the override of the actual object.
    EXPECT_TRUE( parseText( parser, "<Root/>", makeXmlElementListener( base, &Base::loader ) ) );
    EXPECT_EQ( derived.calls, std::vector<std::string>{ "derived:Root" } );
}

TEST( XmlExpatParser, ValueListenerGetsTheFirstPieceTrimmed )
{
    struct Case { const char * text; const char * value; };
    // Expat may deliver the text of an element in several pieces, and the listener gets the first.
    // A line feed is a piece of its own, so the text after it is not delivered; an entity splits
    // the text too, so "a&amp;b" gives "a". Spaces and tabs are trimmed but a line feed is not,
    // and three blanks still lead to a call, with an empty text.
    const Case cases[] = {
        { "<Root><V>  word  </V></Root>", "value:[word]" },
        { "<Root><V>\t x y \t</V></Root>", "value:[x y]" },
        { "<Root><V>\n  text\n</V></Root>", "value:[\n]" },
        { "<Root><V>a&amp;b</V></Root>", "value:[a]" },
        { "<Root><V>   </V></Root>", "value:[]" },
    };

    XmlExpatParser parser;
    for( const Case & c : cases )
    {
        Journal journal;
        struct Reader
            : XmlElementListener
        {
            Journal & journal;
            explicit Reader( Journal & _journal ) : journal( _journal ) {}
            void parseXML( XmlElement * _element ) override
            {
                // This is also reached with the null element at the end, which matches no title.
                if( element_compare_title( _element, "V" ) )
                {
                    element_set_listener_value_impl( _element, new ProbeValueListener( journal ) );
                }
            }
        };

        EXPECT_TRUE( parseText( parser, c.text, new Reader( journal ) ) ) << c.text;
        // One call and then the deletion: the listener is used up by the first piece and does not
        // see the later ones.
        const Journal expected = { c.value, "value:deleted" };
        EXPECT_EQ( journal, expected ) << c.text;
    }
}

TEST( XmlExpatParser, PendingValueListenerIsReplacedAndFreed )
{
    // Declared before the parser and so destroyed after it, because the listener still pending
    // then writes to the journal from its destructor.
    Journal journal;
    XmlExpatParser parser;
    parser.setValueListener( new ProbeValueListener( journal ) );
    parser.setValueListener( new ProbeValueListener( journal ) );
    // Setting a second listener deletes the first one right away, without a call.
    EXPECT_EQ( journal, Journal{ "value:deleted" } );
    // The second one goes with the parser.
}

TEST( XmlExpatParser, SecondParserRunsWhileTheFirstIsBusy )
{
    Journal journal;
    XmlParser xml;
    XmlExpatParser * outer = xml.newParser();

    // Stands for a loader that reads another document in the middle of its own. It runs inside a
    // callback of the outer parser, so the inner parse needs a parser of its own and must not
    // disturb the outer one's listeners or buffer.
    struct Includer
        : XmlElementListener
    {
        Journal & journal;
        XmlParser & xml;
        XmlExpatParser * outer;
        Includer( Journal & _journal, XmlParser & _xml, XmlExpatParser * _outer )
            : journal( _journal ), xml( _xml ), outer( _outer ) {}
        void parseXML( XmlElement * _element ) override
        {
            if( element_compare_title( _element, "Include" ) == false )
            {
                return;
            }

            // The outer parser has to count as busy during its callbacks, since its buffer is
            // still being read.
            journal.push_back( xml.parseStatus( outer ) ? "outer busy" : "outer idle" );

            XmlExpatParser * inner = xml.newParser();
            const std::string text = "<Inner><A/></Inner>";
            std::memcpy( xml.makeBuffer( inner, text.size() ), text.data(), text.size() );
            bool done = xml.parseBuffer( inner, text.size(), new ProbeListener( journal, "inner" ) );
            journal.push_back( done ? "inner done" : "inner failed" );
            // A parser from newParser is given back with deleteParser, here while the outer parse
            // is still going on.
            xml.deleteParser( inner );
        }
    };

    const std::string text = "<Root><Include/><After/></Root>";
    std::memcpy( xml.makeBuffer( outer, text.size() ), text.data(), text.size() );

    ProbeListener * root = new ProbeListener( journal, "root", {
        { "Root", [&] { return new Includer( journal, xml, outer ); } } } );
    EXPECT_TRUE( xml.parseBuffer( outer, text.size(), root ) );
    EXPECT_FALSE( xml.parseStatus( outer ) );
    xml.deleteParser( outer );
    // Deleting a null parser is allowed and does nothing.
    xml.deleteParser( nullptr );

    // The inner block lies complete between "outer busy" and "inner done". The includer writes
    // nothing for After or for its null call, so the outer parse shows its normal end through the
    // deletion of root.
    const Journal expected = {
        "root:Root", "outer busy", "inner:Inner", "inner:A", "inner:null", "inner:deleted",
        "inner done", "root:deleted" };
    EXPECT_EQ( journal, expected );
}

namespace
{
    // Gives the expected text independently of the parser's own conversion. A failure returns an
    // empty string, so callers check for that before they compare.
    std::string iconvToUtf8( const std::string & _bytes, const char * _from )
    {
        iconv_t cd = iconv_open( "UTF-8", _from );
        if( cd == reinterpret_cast<iconv_t>( -1 ) )
        {
            return std::string();
        }

        std::string in = _bytes;
        // A character takes at most four bytes in UTF-8, so four per byte of a single-byte code
        // page is enough: 127 bytes get room for 508.
        std::string out( in.size() * 4, '\0' );
        char * inp = &in[0];
        size_t inLeft = in.size();
        char * outp = &out[0];
        size_t outLeft = out.size();
        // The call moves both pointers on and counts both remainders down.
        size_t converted = iconv( cd, &inp, &inLeft, &outp, &outLeft );
        iconv_close( cd );
        if( converted == static_cast<size_t>( -1 ) )
        {
            return std::string();
        }

        // What is left unused is cut off, so the length is that of the converted text without
        // trailing zeros.
        out.resize( out.size() - outLeft );
        return out;
    }

    // Keeps the value of the last attribute of Root as a copy, which can be read after the parse.
    struct ValueReader
    {
        std::string value;

        void loader( XmlElement * _element )
        {
            if( element_compare_title( _element, "Root" ) == false )
            {
                return;
            }
            for( element_begin_attributes( _element ); element_valid_attributes( _element ); element_next_attributes( _element ) )
            {
                value = element_get_attribute_value( _element );
            }
        }
    };
}

TEST( XmlExpatParser, UnknownEncodingsAreReadAsWindows1251 )
{
    // Every byte of the upper half but 0x98, which the code page leaves out.
    std::string high;
    // The counter is an int because an unsigned char could not reach the end value 0x100.
    for( int b = 0x80; b != 0x100; ++b )
    {
        if( b != 0x98 )
        {
            high.push_back( static_cast<char>( b ) );
        }
    }
    const std::string expected = iconvToUtf8( high, "CP1251" );
    ASSERT_FALSE( expected.empty() );

    for( const char * name : { "windows-1251", "x-made-up" } )
    {
        ValueReader reader;
        XmlExpatParser parser;
        // The upper-half bytes contain no quote or markup character, so they can stand in the
        // attribute value as they are.
        std::string text = std::string( "<?xml version=\"1.0\" encoding=\"" ) + name + "\"?><Root Name=\"" + high + "\"/>";
        EXPECT_TRUE( parseText( parser, text, makeXmlElementListener( &reader, &ValueReader::loader ) ) ) << name;
        EXPECT_EQ( reader.value, expected ) << name;
    }

    ValueReader reader;
    XmlExpatParser parser;
    EXPECT_TRUE( parseText( parser, "<?xml version=\"1.0\" encoding=\"windows-1251\"?><Root Name=\"\xcf\xf0\xe8\xe2\xe5\xf2\"/>"
        , makeXmlElementListener( &reader, &ValueReader::loader ) ) );
    // A fixed expectation beside the one from iconv: byte CF is U+041F, which is D0 9F in UTF-8.
    EXPECT_EQ( reader.value, "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82" );
}

TEST( XmlExpatParser, UndefinedWindows1251ByteFailsTheParse )
{
    Journal journal;
    XmlExpatParser parser;
    testing::internal::CaptureStderr();
    EXPECT_FALSE( parseText( parser, "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Root Name=\"a\x98\"/>"
        , new ProbeListener( journal, "root" ) ) );
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE( error.find( " at line 2\n" ), std::string::npos ) << error;
    // The attribute belongs to the start tag, so the parse fails before the listener hears of
    // Root.
    EXPECT_EQ( journal, Journal{ "root:deleted" } );

    // The handler survives the reset: a second document in the same
    // encoding still reads.
    ValueReader reader;
    EXPECT_TRUE( parseText( parser, "<?xml version=\"1.0\" encoding=\"windows-1251\"?><Root Name=\"\xc0\"/>"
        , makeXmlElementListener( &reader, &ValueReader::loader ) ) );
    EXPECT_EQ( reader.value, "\xd0\x90" );
}
