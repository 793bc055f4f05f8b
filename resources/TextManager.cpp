/*
 * Fills a table of texts from XML packs and answers lookups by key. A parse starts in
 * loaderResourceFile_; a Texts element there stores its font and offset in members and pushes
 * loaderTexts_ as the listener for its contents. Both listeners pass a Text element to addText_,
 * which builds the entry and stores it through addTextEntry. The two members are working state of
 * the parse and mean nothing to a lookup.
 */
#include "resources/TextManager.h"

#include "engine/XmlEngine.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElementListenerMethod.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserElement.h"

namespace Tovik
{
    TextManager::TextManager()
        : m_currentCharOffset( 0.f )
    {
    }

    TextManager::~TextManager()
    {
    }

    bool TextManager::loadResourceFile( const std::string & _path )
    {
        XmlEngine * xmlEngine = Holder<XmlEngine>::get();
        // A missing engine counts as a failed parse: the || stops before the call through the null
        // pointer, and both cases end in the same log line.
        if( xmlEngine == nullptr
            || xmlEngine->parseXmlFile( _path, makeXmlElementListener( this, &TextManager::loaderResourceFile_ ) ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "Problems parsing Text pack \"%s\"", _path.c_str() );
            return false;
        }

        return true;
    }

    TextManager::TextEntry TextManager::getTextEntry( const std::string & _key ) const
    {
        TMapTextEntry::const_iterator found = m_textMap.find( _key );
        // find inserts nothing, so asking for an unknown key leaves the table as it was and a
        // later addTextEntry can still fill that key.
        if( found == m_textMap.end() )
        {
            LoggerOperator( __FILE__, 0 )( "Error: TextManager can't find string associated with key - \"%s\"", _key.c_str() );
            return TextEntry();
        }

        return found->second;
    }

    void TextManager::addTextEntry( const std::string & _key, const TextEntry & _entry )
    {
        // insert alone would keep the earlier entry too, but silently; looking first is what makes
        // the warning possible.
        if( m_textMap.find( _key ) != m_textMap.end() )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: TextManager duplicate key found %s", _key.c_str() );
            return;
        }

        m_textMap.insert( std::make_pair( _key, _entry ) );
    }

    void TextManager::loaderResourceFile_( XmlElement * _element )
    {
        if( XmlParserElement::element_compare_title( _element, "Text" ) )
        {
            // Plain defaults are passed instead of the members, which may still hold the font and
            // offset of a block read earlier.
            this->addText_( _element, std::string(), 0.f );
        }
        else if( XmlParserElement::element_compare_title( _element, "Texts" ) )
        {
            // Both attributes are optional, so the values are reset first. After a block with
            // CharOffset 2, a block without the attribute would otherwise also get 2.
            m_currentFont.clear();
            m_currentCharOffset = 0.f;

            for( XmlParserElement::element_begin_attributes( _element )
                ; XmlParserElement::element_valid_attributes( _element )
                ; XmlParserElement::element_next_attributes( _element ) )
            {
                const char * value = XmlParserElement::element_get_attribute_value( _element );

                if( XmlParserElement::element_compare_attribute_key( _element, "Font" ) )
                {
                    XmlParserCast::attribute_value_cast( m_currentFont, value );
                }
                else if( XmlParserElement::element_compare_attribute_key( _element, "CharOffset" ) )
                {
                    XmlParserCast::attribute_value_cast( m_currentCharOffset, value );
                }
            }

            // Pushed after the attributes are read, so the font and offset are in place before the
            // first Text inside arrives.
            XmlParserElement::element_push_listener_impl( _element, makeXmlElementListener( this, &TextManager::loaderTexts_ ) );
        }
    }

    void TextManager::loaderTexts_( XmlElement * _element )
    {
        // A nested Texts pushes nothing, so its Text elements stay in this block.
        if( XmlParserElement::element_compare_title( _element, "Text" ) )
        {
            this->addText_( _element, m_currentFont, m_currentCharOffset );
        }
    }

    void TextManager::addText_( XmlElement * _element, const std::string & _font, float _charOffset )
    {
        std::string key;
        TextEntry entry;
        // Font and offset come from the block alone: the loop below reads just Key and Value, so a
        // Font written on the Text itself has no effect.
        entry.font = _font;
        entry.charOffset = _charOffset;

        for( XmlParserElement::element_begin_attributes( _element )
            ; XmlParserElement::element_valid_attributes( _element )
            ; XmlParserElement::element_next_attributes( _element ) )
        {
            const char * value = XmlParserElement::element_get_attribute_value( _element );

            if( XmlParserElement::element_compare_attribute_key( _element, "Key" ) )
            {
                XmlParserCast::attribute_value_cast( key, value );
            }
            else if( XmlParserElement::element_compare_attribute_key( _element, "Value" ) )
            {
                XmlParserCast::attribute_value_cast( entry.text, value );
            }
        }

        // A Text without a Key is stored under the empty key, so a second one like it is dropped
        // as a duplicate. A missing Value gives an entry with empty text.
        this->addTextEntry( key, entry );
    }
}
