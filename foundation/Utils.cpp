/*
 * Splits, trims and converts text, and reads lines from a data stream. getLine and skipLine read
 * ahead in chunks of up to 127 bytes, then move back with a negative skip, so the stream must
 * support backward moves; it ends up just after the byte they were looking for. getLine hands its
 * result to trim when asked. AToW sets the process locale, and WToA converts with whatever locale
 * is current when it runs, so their results depend on that shared state.
 */
#include "foundation/Utils.h"

#include "interfaces/DataStreamInterface.h"

#include <clocale>
#include <climits>
#include <cstring>
#include <cwchar>

namespace Tovik
{
    namespace Utils
    {
        // Lines are read in steps of this many bytes, into a buffer one larger.
        static const int s_lineChunk = 127;

        static const std::string & trimSet_()
        {
            // Built on first use, so trim also works while other static objects are being
            // initialised. A line feed is not in the set, so trimming stops at one.
            static const std::string s_trimSet( " \t\r" );
            return s_trimSet;
        }

        const std::string & emptyString()
        {
            // Static, so the returned reference outlives the call.
            static const std::string s_empty;
            return s_empty;
        }

        std::string getFileExt( const std::string & _path )
        {
            std::string::size_type dot = _path.find_last_of( '.' );

            if( dot == std::string::npos )
            {
                return std::string();
            }

            // With "a.b/c" this gives "b/c". A trailing dot gives an empty string, since substr
            // accepts a start equal to the length.
            return _path.substr( dot + 1 );
        }

        void trim( std::string & _text, bool _left, bool _right )
        {
            const std::string & blanks = trimSet_();

            if( _right == true )
            {
                std::string::size_type last = _text.find_last_not_of( blanks );
                // Text made only of blanks finds no last character and is erased from 0, which
                // empties it. For "ab \r" the last kept index is 1, so erasing starts at 2.
                _text.erase( last == std::string::npos ? 0 : last + 1 );
            }

            if( _left == true )
            {
                // With nothing but blanks, or an empty text, the search returns npos, and erasing
                // npos characters from 0 clears the whole string.
                _text.erase( 0, _text.find_first_not_of( blanks ) );
            }
        }

        std::string getLine( DataStreamInterface * _stream, bool _trim )
        {
            std::string result;

            if( _stream == nullptr )
            {
                return result;
            }

            // The extra byte leaves room for the terminator after a full chunk of 127.
            char chunk[s_lineChunk + 1];

            for( ;; )
            {
                int count = _stream->read( chunk, s_lineChunk );

                // End of stream or a failed read ends the line with what was gathered so far, so
                // an empty result does not tell an empty line from the end.
                if( count <= 0 )
                {
                    break;
                }

                chunk[count] = '\0';

                const void * found = std::memchr( chunk, '\n', static_cast<size_t>( count ) );

                if( found != nullptr )
                {
                    char * lineFeed = static_cast<char *>( const_cast<void *>( found ) );
                    long long after = static_cast<long long>( lineFeed - chunk ) + 1;

                    // Returns the bytes read beyond the line feed. With 127 bytes read and the
                    // line feed at index 10, after is 11 and the stream moves by -116.
                    _stream->skip( after - count );
                    *lineFeed = '\0';
                }

                // A zero byte ends the chunk's text.
                result += chunk;

                if( found != nullptr )
                {
                    // Checked on the joined result rather than the chunk, so a carriage return
                    // that ended the previous chunk is dropped too.
                    if( result.empty() == false && result.back() == '\r' )
                    {
                        result.pop_back();
                    }

                    break;
                }
            }

            if( _trim == true )
            {
                trim( result, true, true );
            }

            return result;
        }

        int skipLine( DataStreamInterface * _stream, const std::string & _delimiters )
        {
            if( _stream == nullptr )
            {
                return 0;
            }

            char chunk[s_lineChunk + 1];
            int total = 0;

            for( ;; )
            {
                int count = _stream->read( chunk, s_lineChunk );

                if( count <= 0 )
                {
                    return total;
                }

                for( int index = 0; index != count; ++index )
                {
                    if( _delimiters.find( chunk[index] ) != std::string::npos )
                    {
                        // Gives back what follows the delimiter. With 10 bytes read and the
                        // delimiter at index 4, the stream moves by -5 and 5 is added to the
                        // earlier chunks' total.
                        _stream->skip( index + 1 - count );
                        return total + index + 1;
                    }
                }

                total += count;
            }
        }

        std::vector<std::string> split( const std::string & _text, const std::string & _delimiters, unsigned int _maxSplits )
        {
            std::vector<std::string> pieces;
            // Zero means no limit on cuts; 10 is then only a starting capacity.
            pieces.reserve( _maxSplits != 0 ? _maxSplits + 1 : 10 );

            std::string::size_type start = 0;
            std::string::size_type pos = 0;
            unsigned int splits = 0;

            do
            {
                pos = _text.find_first_of( _delimiters, start );

                if( pos == start )
                {
                    // A delimiter right at the start of the rest: no empty piece.
                }
                else if( pos == std::string::npos || ( _maxSplits != 0 && splits == _maxSplits ) )
                {
                    // The rest goes in whole. Splitting "a,,b,c" at "," with a limit of 1 gives
                    // "a" and "b,c": the cut is counted after "a", and the next delimiter found is
                    // no longer used.
                    pieces.push_back( _text.substr( start ) );
                    break;
                }
                else
                {
                    pieces.push_back( _text.substr( start, pos - start ) );
                }

                if( pos == std::string::npos )
                {
                    break;
                }

                // Skips the whole run of delimiters, so a run counts as one cut. If only
                // delimiters remain, start becomes npos and the loop ends without adding an empty
                // piece.
                start = _text.find_first_not_of( _delimiters, pos + 1 );
                ++splits;
            }
            while( start != std::string::npos );

            return pieces;
        }

        std::string toString( unsigned int _value )
        {
            return std::to_string( _value );
        }

        std::string toString( int _value )
        {
            return std::to_string( _value );
        }

        std::wstring AToW( const std::string & _text )
        {
            // mbrtowc decodes by the LC_CTYPE category, which is the "C" locale until a program
            // sets it.
            std::setlocale( LC_CTYPE, "" );

            std::wstring result;
            result.reserve( _text.size() );

            const char * cursor = _text.c_str();
            size_t left = std::strlen( cursor );
            std::mbstate_t state = std::mbstate_t();

            while( left != 0 )
            {
                wchar_t wide = L'\0';
                size_t used = std::mbrtowc( &wide, cursor, left, &state );

                // -1 is an invalid sequence and -2 an incomplete one. All the remaining bytes are
                // offered each time, so -2 means the text ends in mid-character.
                if( used == static_cast<size_t>( -1 ) || used == static_cast<size_t>( -2 ) )
                {
                    // A byte the locale cannot read: mark it and go on.
                    result += L'\xFFFD';
                    // The conversion state is unspecified after an invalid sequence and
                    // half-filled after an incomplete one, so decoding restarts fresh at the next
                    // byte.
                    state = std::mbstate_t();
                    ++cursor;
                    --left;
                    continue;
                }

                if( used == 0 )
                {
                    break;
                }

                result += wide;
                cursor += used;
                left -= used;
            }

            return result;
        }

        std::string WToA( const std::wstring & _text )
        {
            std::string result;
            result.reserve( _text.size() );

            std::mbstate_t state = std::mbstate_t();
            char bytes[MB_LEN_MAX];

            for( wchar_t wide : _text )
            {
                // Stops at the first zero character, so no zero byte is written into the result.
                if( wide == L'\0' )
                {
                    break;
                }

                size_t used = std::wcrtomb( bytes, wide, &state );

                if( used == static_cast<size_t>( -1 ) )
                {
                    result += '?';
                    // A failed conversion leaves the state unspecified; it is reset so that the
                    // following characters still convert.
                    state = std::mbstate_t();
                    continue;
                }

                result.append( bytes, used );
            }

            return result;
        }
    }
}
