/*
 * Turns the text of an effect file into a flat list of folder and emitter entries, or refuses it
 * as a whole. parseFile takes the body's length from the header and hands that many characters to
 * a new parser, which goes through them line by line. The first word of a line opens a block,
 * closes one or sets a value of the innermost open block. The stack of open blocks decides which
 * words are allowed where. An emitter is gathered apart from the list and joins its entry only
 * when its block is closed.
 */
#include "platform/particles/ContainerParser.h"

#include "platform/particles/Plume.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace plume
{
    namespace
    {
        const char s_magic[] = "PLUME ";
        const char s_version[] = "1";
        // Digits of the longest body length a header may give.
        const std::size_t s_lengthDigits = 7;

        // Carriage returns and line feeds do not count as blanks, so parseBody has to take them
        // off itself.
        bool s_isBlank( char _c )
        {
            return _c == ' ' || _c == '\t';
        }

        // Only the view shrinks and no text is copied, so the result lives no longer than the text
        // it was cut from.
        std::string_view s_trim( std::string_view _text )
        {
            while( _text.empty() == false && s_isBlank( _text.front() ) )
            {
                _text.remove_prefix( 1 );
            }
            while( _text.empty() == false && s_isBlank( _text.back() ) )
            {
                _text.remove_suffix( 1 );
            }
            return _text;
        }

        // The first blank-separated word of the text, taken off it.
        std::string_view s_takeWord( std::string_view & _text )
        {
            // With nothing but blanks left the word comes out empty, which is how a missing value
            // shows up in the callers.
            _text = s_trim( _text );
            std::size_t end = 0;
            while( end != _text.size() && s_isBlank( _text[end] ) == false )
            {
                ++end;
            }
            std::string_view word = _text.substr( 0, end );
            _text.remove_prefix( end );
            return word;
        }

        // Accepts a word only when all of it is one finite number within the range, both ends
        // included. The target keeps its old value on failure.
        bool s_parseDouble( std::string_view _word, double _min, double _max, double & _value )
        {
            if( _word.empty() == true )
            {
                return false;
            }
            double value = 0.0;
            // from_chars does not depend on the locale, so a file reads the same everywhere. It
            // takes no leading plus sign, but an exponent is fine: "1e3" is 1000.
            const std::from_chars_result result = std::from_chars( _word.data(), _word.data() + _word.size(), value );
            // The end pointer shows leftover characters: "12px" parses as 12 but stops at the p,
            // so it is refused.
            if( result.ec != std::errc() || result.ptr != _word.data() + _word.size() )
            {
                return false;
            }
            // from_chars also reads "inf" and "nan". A NaN would pass both comparisons, as each of
            // them is false for it, so finiteness is tested on its own.
            if( std::isfinite( value ) == false || value < _min || value > _max )
            {
                return false;
            }
            _value = value;
            return true;
        }

        // Exactly that many numbers, each within the range, and nothing else.
        bool s_parseNumbers( std::string_view _rest, double _min, double _max, double * _values, int _count )
        {
            for( int i = 0; i != _count; ++i )
            {
                // Too few numbers end here, because s_takeWord then gives an empty word. Values
                // before the failing one have already been written, so callers that must keep
                // their target intact parse into locals.
                if( s_parseDouble( s_takeWord( _rest ), _min, _max, _values[i] ) == false )
                {
                    return false;
                }
            }
            return s_trim( _rest ).empty();
        }

        // Goes through a local pair, so neither target changes unless both numbers are good. The
        // range is checked as double, before the rounding to float.
        bool s_parseFloats( std::string_view _rest, double _min, double _max, float & _a, float & _b )
        {
            double values[2];
            if( s_parseNumbers( _rest, _min, _max, values, 2 ) == false )
            {
                return false;
            }
            _a = static_cast<float>( values[0] );
            _b = static_cast<float>( values[1] );
            return true;
        }

        bool s_parseFloat( std::string_view _rest, double _min, double _max, float & _value )
        {
            double value = 0.0;
            if( s_parseNumbers( _rest, _min, _max, &value, 1 ) == false )
            {
                return false;
            }
            _value = static_cast<float>( value );
            return true;
        }

        // A whole number within the range.
        template<class T>
        bool s_parseWhole( std::string_view _rest, double _min, double _max, T & _value )
        {
            // The range has to fit T, since the cast below is undefined for a value T cannot hold.
            // The seed's upper end of 4294967295 is exact in a double and fits 32 unsigned bits.
            double value = 0.0;
            if( s_parseNumbers( _rest, _min, _max, &value, 1 ) == false || value != std::floor( value ) )
            {
                return false;
            }
            _value = static_cast<T>( value );
            return true;
        }

        // Only a number equal to 0 or 1 passes. A word such as "true" is no number, and 0.5 is not
        // whole.
        bool s_parseFlag( std::string_view _rest, bool & _value )
        {
            int value = 0;
            if( s_parseWhole( _rest, 0.0, 1.0, value ) == false )
            {
                return false;
            }
            _value = value == 1;
            return true;
        }

        // Gives 0 to 15 for a digit of either case and -1 for any other character.
        int s_hexDigit( char _c )
        {
            if( _c >= '0' && _c <= '9' )
            {
                return _c - '0';
            }
            if( _c >= 'a' && _c <= 'f' )
            {
                return _c - 'a' + 10;
            }
            if( _c >= 'A' && _c <= 'F' )
            {
                return _c - 'A' + 10;
            }
            return -1;
        }

        // Six hex digits with an optional "#" before them. The first digit ends up highest:
        // "#FF8000" grows through 15, 255, 4088, 65408 and 1046528 to 16744448, which is 0xFF8000.
        bool s_parseColor( std::string_view _word, std::uint32_t & _color )
        {
            if( _word.empty() == false && _word.front() == '#' )
            {
                _word.remove_prefix( 1 );
            }
            // Six digits fill 24 bits, so the sum below cannot overflow, and short forms such as
            // "FFF" are refused.
            if( _word.size() != 6 )
            {
                return false;
            }
            std::uint32_t color = 0;
            for( char c : _word )
            {
                const int digit = s_hexDigit( c );
                if( digit < 0 )
                {
                    return false;
                }
                color = color * 16 + static_cast<std::uint32_t>( digit );
            }
            _color = color;
            return true;
        }

        bool s_parseColors( std::string_view _rest, std::uint32_t & _start, std::uint32_t & _end )
        {
            // The && operators fix the order: each s_takeWord shortens the rest, so the start
            // colour has to be taken before the end colour. A bad second word leaves the start
            // already written, which does no harm as the whole file is then refused.
            return s_parseColor( s_takeWord( _rest ), _start )
                && s_parseColor( s_takeWord( _rest ), _end )
                && s_trim( _rest ).empty();
        }

        // A slash is kept out because pathOf_ joins names with it; "a/b" as one name could not be
        // told from b inside a. Blanks within a name are allowed.
        bool s_validName( std::string_view _name )
        {
            return _name.empty() == false
                && _name.size() <= ContainerParser::MAX_NAME_LENGTH
                && _name.find( '/' ) == std::string_view::npos;
        }

        // The range of most lengths, speeds and angles.
        const double s_wide = 100000.0;
    }

    // Walks the fixed start, one space, the decimal body length and a line feed. For "PLUME 1 25"
    // and its line feed the header length is 11 and the body length 25. Both outputs are written
    // only on success.
    bool ContainerParser::readHeader( const char * _data, std::size_t & _headerLength, std::size_t & _bodyLength )
    {
        if( _data == nullptr )
        {
            return false;
        }

        // A file cut short ends at a zero, which matches none of these.
        std::size_t at = 0;
        // The two strings are matched back to back, with the position running on from one to the
        // next. Returning at the first difference is what keeps the walk from passing a
        // terminating zero.
        for( const char * expected : { s_magic, s_version } )
        {
            for( std::size_t i = 0; expected[i] != '\0'; ++i, ++at )
            {
                if( _data[at] != expected[i] )
                {
                    return false;
                }
            }
        }
        if( _data[at] != ' ' )
        {
            return false;
        }
        ++at;

        std::size_t length = 0;
        std::size_t digits = 0;
        while( _data[at] >= '0' && _data[at] <= '9' )
        {
            // Stops an eighth digit before it is added, so the length cannot overflow and the walk
            // stays bounded. Leading zeros count as digits too.
            if( digits == s_lengthDigits )
            {
                return false;
            }
            length = length * 10 + static_cast<std::size_t>( _data[at] - '0' );
            ++digits;
            ++at;
        }
        // The line feed has to follow the last digit directly; a carriage return there is refused,
        // unlike in the body.
        if( digits == 0 || _data[at] != '\n' || length > MAX_BODY_LENGTH )
        {
            return false;
        }

        // The line feed belongs to the header, so the body starts one past it.
        _headerLength = at + 1;
        _bodyLength = length;
        return true;
    }

    bool ContainerParser::parseFile( const void * _data, std::vector<ContainerEntry> & _entries )
    {
        // Cleared before the first check, so every refusal leaves the caller with an empty list.
        _entries.clear();

        const char * data = static_cast<const char *>( _data );
        std::size_t headerLength = 0;
        std::size_t bodyLength = 0;
        if( readHeader( data, headerLength, bodyLength ) == false )
        {
            return false;
        }

        // Checked before the body is read as text: a zero inside it is where
        // a file cut short stops.
        const char * body = data + headerLength;
        // memchr stops at the first zero it meets, so a body shorter than announced is noticed
        // without reading past its terminator. A body length of 0 finds nothing and goes on as an
        // empty body, which is accepted with no entries.
        if( std::memchr( body, '\0', bodyLength ) != nullptr )
        {
            return false;
        }

        // A new parser for each file, because parseBody adds to whatever blocks and entries the
        // object already holds.
        ContainerParser parser;
        if( parser.parseBody( std::string_view( body, bodyLength ) ) == false )
        {
            return false;
        }
        // Moved, not copied, as the parser is about to go out of scope.
        _entries = std::move( parser.entries() );
        return true;
    }

    // Handles one line per turn and removes it from the front of the body before judging it, so a
    // skipped line cannot be met twice.
    bool ContainerParser::parseBody( std::string_view _body )
    {
        while( _body.empty() == false )
        {
            const std::size_t end = _body.find( '\n' );
            std::string_view line = _body.substr( 0, end );
            // The last line may lack a line feed. The end is then npos, the line is the whole
            // rest, and the body is emptied instead of cut at npos + 1, which would wrap round to
            // 0 and loop forever.
            _body.remove_prefix( end == std::string_view::npos ? _body.size() : end + 1 );

            // Done before the trim, since s_trim stops at a carriage return and would keep the
            // blanks in front of it.
            if( line.empty() == false && line.back() == '\r' )
            {
                line.remove_suffix( 1 );
            }
            line = s_trim( line );
            // A "#" makes a comment only at the start of a line. Later in a line it is part of the
            // value, as in "color #FF0000 #00FF00".
            if( line.empty() == true || line.front() == '#' )
            {
                continue;
            }

            const std::string_view keyword = s_takeWord( line );
            if( this->parseLine_( keyword, s_trim( line ) ) == false )
            {
                m_entries.clear();
                return false;
            }
        }

        // A block still open at the end of the body refuses the file, even when every line was
        // good. An open emitter would otherwise leave an entry whose definition is null.
        if( m_blocks.empty() == false )
        {
            m_entries.clear();
            return false;
        }
        return true;
    }

    // Gives a reference that can be changed, so that parseFile can move the list out.
    std::vector<ContainerEntry> & ContainerParser::entries()
    {
        return m_entries;
    }

    // The block words are looked at first, whatever block is open, and openBlock_ decides whether
    // they fit there. Any other word is a setting of the innermost block. Words are compared
    // exactly, case included.
    bool ContainerParser::parseLine_( std::string_view _keyword, std::string_view _rest )
    {
        if( _keyword == "folder" )
        {
            return this->openBlock_( Block::Folder, _rest );
        }
        if( _keyword == "emitter" )
        {
            return this->openBlock_( Block::Emitter, _rest );
        }
        if( _keyword == "type" )
        {
            return this->openBlock_( Block::Type, _rest );
        }
        if( _keyword == "end" )
        {
            return _rest.empty() && this->closeBlock_();
        }
        // Outside every block there is nothing a setting could belong to. A folder has no settings
        // either and falls through to the same refusal.
        if( m_blocks.empty() == true )
        {
            return false;
        }
        switch( m_blocks.back() )
        {
        case Block::Emitter:
            return this->emitterSetting_( _keyword, _rest );
        case Block::Type:
            return this->typeSetting_( _keyword, _rest );
        case Block::Folder:
            break;
        }
        return false;
    }

    // Makes all its checks before changing anything. A folder or emitter gets its entry at once,
    // which gives the list its file order, with a folder ahead of what it holds.
    bool ContainerParser::openBlock_( Block _block, std::string_view _name )
    {
        // The top level counts as a folder, so one test covers both places where folders and
        // emitters may stand.
        const Block inside = m_blocks.empty() == true ? Block::Folder : m_blocks.back();
        switch( _block )
        {
        case Block::Folder:
        case Block::Emitter:
            if( inside != Block::Folder || s_validName( _name ) == false || m_entries.size() == MAX_ENTRIES )
            {
                return false;
            }
            // Eight folders may be open at a time; a ninth inside them is refused, while any
            // number side by side is limited only by the entry count.
            if( _block == Block::Folder && m_folders.size() == MAX_FOLDER_DEPTH )
            {
                return false;
            }
            break;
        case Block::Type:
            // The name only labels the type for its author.
            if( inside != Block::Emitter || m_emitter->types.size() == MAX_TYPES || _name.size() > MAX_NAME_LENGTH )
            {
                return false;
            }
            break;
        }

        if( _block == Block::Folder )
        {
            ContainerEntry entry;
            entry.kind = ENTRY_FOLDER;
            // The path is built before the folder's own name joins m_folders; the other way round
            // the name would appear twice.
            entry.path = this->pathOf_( _name );
            m_entries.push_back( std::move( entry ) );
            m_folders.emplace_back( _name );
        }
        else if( _block == Block::Emitter )
        {
            // The entry stays without a definition until closeBlock_ hands this one over, so it
            // can still be changed while its lines are read.
            m_emitter = std::make_shared<EmitterDefinition>();
            ContainerEntry entry;
            entry.kind = ENTRY_EMITTER;
            entry.path = this->pathOf_( _name );
            m_entries.push_back( std::move( entry ) );
        }
        else
        {
            m_emitter->types.emplace_back();
        }

        m_blocks.push_back( _block );
        return true;
    }

    // Checks that the innermost block is complete before it is taken off the stack, so an emitter
    // has at least one type and a type at least one texture.
    bool ContainerParser::closeBlock_()
    {
        if( m_blocks.empty() == true )
        {
            return false;
        }

        switch( m_blocks.back() )
        {
        case Block::Folder:
            m_folders.pop_back();
            break;
        case Block::Emitter:
            if( m_emitter->types.empty() == true )
            {
                return false;
            }
            // The last entry is this emitter's own, as openBlock_ lets no folder or emitter start
            // inside an emitter. From here on the definition is held as const.
            m_entries.back().emitter = std::move( m_emitter );
            m_emitter.reset();
            break;
        case Block::Type:
        {
            const TypeDefinition & type = m_emitter->types.back();
            // A frame width of 0 means no frame line was read, since a frame is at least 1 wide.
            // Only the last texture needs the test; the "texture" line has checked those before
            // it. EmitterInstance relies on this when it divides by the width and picks a texture.
            if( type.textures.empty() == true || type.textures.back().frameWidth == 0 )
            {
                return false;
            }
            break;
        }
        }

        m_blocks.pop_back();
        return true;
    }

    // Reached only while the emitter is the innermost block, so its settings may stand before,
    // between or after its types. A repeated setting replaces the earlier value.
    bool ContainerParser::emitterSetting_( std::string_view _keyword, std::string_view _rest )
    {
        EmitterDefinition & emitter = *m_emitter;
        if( _keyword == "seed" )
        {
            return s_parseWhole( _rest, 0.0, 4294967295.0, emitter.seed );
        }
        if( _keyword == "step" )
        {
            return s_parseNumbers( _rest, 1.0, 1000.0, &emitter.step, 1 );
        }
        if( _keyword == "duration" )
        {
            return s_parseNumbers( _rest, 0.0, 3600000.0, &emitter.duration, 1 );
        }
        if( _keyword == "loop" )
        {
            return s_parseWhole( _rest, 0.0, 1.0, emitter.loop );
        }
        if( _keyword == "area" )
        {
            return s_parseFloats( _rest, 0.0, s_wide, emitter.areaWidth, emitter.areaHeight );
        }
        return false;
    }

    // Settings go to the type opened last, and a repeated one replaces the earlier value, except
    // "texture", which adds to a list.
    bool ContainerParser::typeSetting_( std::string_view _keyword, std::string_view _rest )
    {
        TypeDefinition & type = m_emitter->types.back();
        if( _keyword == "texture" )
        {
            // Each texture needs its frame before the next one comes.
            if( _rest.empty() == true || _rest.size() > MAX_NAME_LENGTH || type.textures.size() == MAX_TEXTURES
                || ( type.textures.empty() == false && type.textures.back().frameWidth == 0 ) )
            {
                return false;
            }
            TextureDefinition texture;
            texture.file = std::string( _rest );
            type.textures.push_back( std::move( texture ) );
            return true;
        }
        // Both belong to the texture named last and may come in either order, but not before the
        // first texture.
        if( _keyword == "frame" || _keyword == "pivot" )
        {
            if( type.textures.empty() == true )
            {
                return false;
            }
            TextureDefinition & texture = type.textures.back();
            if( _keyword == "pivot" )
            {
                return s_parseFloats( _rest, -65536.0, 65536.0, texture.pivotX, texture.pivotY );
            }
            double size[2];
            // Checked whole before the cast, so a width of 32.5 is refused, not cut to 32.
            if( s_parseNumbers( _rest, 1.0, 65536.0, size, 2 ) == false || size[0] != std::floor( size[0] ) || size[1] != std::floor( size[1] ) )
            {
                return false;
            }
            texture.frameWidth = static_cast<int>( size[0] );
            texture.frameHeight = static_cast<int>( size[1] );
            return true;
        }
        if( _keyword == "frames" )
        {
            if( _rest != "random" && _rest != "life" )
            {
                return false;
            }
            type.framesOverLife = _rest == "life";
            return true;
        }
        if( _keyword == "rate" )
        {
            return s_parseFloat( _rest, 0.0, 100000.0, type.rate );
        }
        if( _keyword == "burst" )
        {
            return s_parseWhole( _rest, 0.0, 10000.0, type.burst );
        }
        if( _keyword == "life" )
        {
            // Both limits are at least 1 millisecond, as a particle's age is later divided by its
            // life.
            return s_parseFloats( _rest, 1.0, 3600000.0, type.lifeMin, type.lifeMax );
        }
        if( _keyword == "speed" )
        {
            return s_parseFloats( _rest, -s_wide, s_wide, type.speedMin, type.speedMax );
        }
        if( _keyword == "direction" )
        {
            return s_parseFloat( _rest, -s_wide, s_wide, type.direction );
        }
        if( _keyword == "spread" )
        {
            return s_parseFloat( _rest, 0.0, 360.0, type.spread );
        }
        if( _keyword == "gravity" )
        {
            return s_parseFloats( _rest, -s_wide, s_wide, type.gravityX, type.gravityY );
        }
        if( _keyword == "size" )
        {
            return s_parseFloats( _rest, 0.0, 65536.0, type.sizeStart, type.sizeEnd );
        }
        if( _keyword == "rotation" )
        {
            return s_parseFloats( _rest, -s_wide, s_wide, type.rotationMin, type.rotationMax );
        }
        if( _keyword == "spin" )
        {
            return s_parseFloats( _rest, -s_wide, s_wide, type.spinMin, type.spinMax );
        }
        if( _keyword == "color" )
        {
            return s_parseColors( _rest, type.colorStart, type.colorEnd );
        }
        if( _keyword == "alpha" )
        {
            return s_parseFloats( _rest, 0.0, 1.0, type.alphaStart, type.alphaEnd );
        }
        if( _keyword == "additive" )
        {
            return s_parseFlag( _rest, type.additive );
        }
        return false;
    }

    // With the folders "fx" and "fire" open, the name "spark" gives "fx/fire/spark"; with none
    // open it is just the name.
    std::string ContainerParser::pathOf_( std::string_view _name ) const
    {
        std::string path;
        for( const std::string & folder : m_folders )
        {
            path += folder;
            path += '/';
        }
        path += _name;
        return path;
    }
}
