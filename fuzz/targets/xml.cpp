// The XML layer over any document: every element's attributes through every
// cast the loaders use, text through value listeners, nested blocks through
// pushed listeners, and documents held in attributes parsed from inside a
// listener, as loaders that read other files do.

#include "engine/XmlEngine.h"
#include "foundation/ColourValue.h"
#include "foundation/Holder.h"
#include "foundation/Resolution.h"
#include "foundation/XmlElementListener.h"
#include "foundation/XmlElementValueListener.h"
#include "foundation/XmlParserCastValues.h"
#include "foundation/XmlParserElement.h"
#include "mt/mat3f.h"
#include "mt/mat4f.h"
#include "mt/quatf.h"
#include "mt/vec2f.h"
#include "mt/vec3f.h"
#include "mt/vec4f.h"
#include "tests/support/LogCapture.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
    // Documents inside attributes are parsed at most this deep.
    const int s_maxNesting = 3;

    // Every cast, so that each reads the same text.
    void s_castAll( const char * _text )
    {
        float f = 0.f;
        int i = 0;
        unsigned int u = 0;
        bool b = false;
        std::string s;
        Tovik::Resolution resolution;
        Tovik::ColourValue colour;
        mt::vec2f v2;
        mt::vec3f v3;
        mt::vec4f v4;
        mt::quatf q;
        mt::mat3f m3;
        mt::mat4f m4;

        XmlParserCast::attribute_value_cast( f, _text );
        XmlParserCast::attribute_value_cast( i, _text );
        XmlParserCast::attribute_value_cast( u, _text );
        XmlParserCast::attribute_value_cast( b, _text );
        XmlParserCast::attribute_value_cast( s, _text );
        XmlParserCast::attribute_value_cast( resolution, _text );
        XmlParserCast::attribute_value_cast( colour, _text );
        XmlParserCast::attribute_value_cast( v2, _text );
        XmlParserCast::attribute_value_cast( v3, _text );
        XmlParserCast::attribute_value_cast( v4, _text );
        XmlParserCast::attribute_value_cast( q, _text );
        XmlParserCast::attribute_value_cast( m3, _text );
        XmlParserCast::attribute_value_cast( m4, _text );
    }

    class TextListener
        : public XmlElementValueListener
    {
    public:
        void call( const char * _text ) override
        {
            s_castAll( _text );
        }
    };

    class BlockListener
        : public XmlElementListener
    {
    public:
        explicit BlockListener( int _nesting )
            : m_nesting( _nesting )
        {
        }

        void parseXML( XmlElement * _element ) override
        {
            if( _element == nullptr )
            {
                return;
            }

            const char * title = XmlParserElement::element_get_title( _element );
            XmlParserElement::element_compare_title( _element, "Node" );

            for( XmlParserElement::element_begin_attributes( _element )
                ; XmlParserElement::element_valid_attributes( _element )
                ; XmlParserElement::element_next_attributes( _element ) )
            {
                const char * value = XmlParserElement::element_get_attribute_value( _element );
                s_castAll( value );

                if( XmlParserElement::element_compare_attribute_key( _element, "Xml" ) && m_nesting < s_maxNesting )
                {
                    Tovik::Holder<Tovik::XmlEngine>::get()->parseXmlString( value, new BlockListener( m_nesting + 1 ) );
                }
            }

            // Titles pick what the element gets, so that both ways of each
            // choice are reached: its text read, and its children read by a
            // listener of their own or by this one.
            const size_t length = std::strlen( title );
            if( length % 2 == 1 )
            {
                XmlParserElement::element_set_listener_value_impl( _element, new TextListener() );
            }
            if( length % 3 != 0 )
            {
                XmlParserElement::element_push_listener_impl( _element, new BlockListener( m_nesting ) );
            }
        }

    private:
        int m_nesting;
    };
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    TovikTest::LogCapture log;

    Tovik::XmlEngine xml;
    Tovik::Holder<Tovik::XmlEngine>::set( &xml );

    const std::vector<char> bytes( reinterpret_cast<const char *>( _data ), reinterpret_cast<const char *>( _data ) + _size );
    xml.parseXmlBuffer( bytes, new BlockListener( 0 ) );

    Tovik::Holder<Tovik::XmlEngine>::clear();
    return 0;
}
