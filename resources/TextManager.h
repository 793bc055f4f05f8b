#pragma once

#include <map>
#include <string>

class XmlElement;

namespace Tovik
{
    // The game's localisable texts: a table from text key to the text and,
    // optionally, the font and character spacing to show it with. The text
    // packs the resource lists name fill it at start-up; text fields, the
    // game's title and scripts read it by key. Keys compare byte by byte;
    // the first entry of a key wins and nothing is ever removed. There is
    // one, reached through Holder<TextManager>; main thread only.
    class TextManager
    {
    public:
        // What a key yields.
        struct TextEntry
        {
            // UTF-8.
            std::string text;
            // The font resource to show the text with; empty: the text field
            // keeps its own.
            std::string font;
            // Extra pixels between characters; 0: the text field keeps its own.
            float charOffset = 0.f;
        };

    public:
        TextManager();
        virtual ~TextManager();

        TextManager( const TextManager & ) = delete;
        TextManager & operator = ( const TextManager & ) = delete;

    public:
        // Reads one text pack; the path goes to the XML layer unchanged.
        // False (and one log line) when it cannot be parsed; the entries read
        // before the failure stay.
        bool loadResourceFile( const std::string & _path );

        // A copy of the key's entry; for an unknown key one log line and an
        // entry with empty text and font and offset 0.
        TextEntry getTextEntry( const std::string & _key ) const;

        // A key present already keeps its entry, after a warning.
        void addTextEntry( const std::string & _key, const TextEntry & _entry );

    private:
        // Outside a Texts block: Text entries, and the start of blocks.
        void loaderResourceFile_( XmlElement * _element );
        // Inside one: every Text at any depth takes the block's font and offset.
        void loaderTexts_( XmlElement * _element );
        void addText_( XmlElement * _element, const std::string & _font, float _charOffset );

    private:
        typedef std::map<std::string, TextEntry> TMapTextEntry;
        TMapTextEntry m_textMap;

        // Of the Texts block being read.
        float m_currentCharOffset;
        std::string m_currentFont;
    };
}
