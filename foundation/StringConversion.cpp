/*
 * Converts text between UTF-8, wide strings and a selectable "ANSI" code page by means of iconv.
 * Conversions between the two byte encodings go through wide text: toWide_ decodes, fromWide_
 * encodes, and both rely on convert_, which puts a replacement where a character cannot be
 * converted. The code page name is process-wide state that starts as UTF-8, and a change affects
 * every later ANSI conversion.
 */
#include "foundation/StringConversion.h"

#include "foundation/LoggerOperator.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <iconv.h>

namespace
{
    // glibc's name for the host's wchar_t encoding.
    const char * const s_wideCode = "WCHAR_T";
    const char * const s_utf8Code = "UTF-8";

    // The static is built on first use, so a conversion made while other static objects are being
    // constructed still finds a valid name.
    std::string & ansiCodePage_()
    {
        static std::string s_ansiCodePage( "UTF-8" );
        return s_ansiCodePage;
    }

    // Owns one iconv descriptor and closes it on leaving scope. Copying is deleted because two
    // owners would close the same descriptor twice.
    class IconvHandle
    {
    public:
        IconvHandle( const char * _to, const char * _from )
            : m_handle( iconv_open( _to, _from ) )
        {
        }

        ~IconvHandle()
        {
            if( valid() )
            {
                iconv_close( m_handle );
            }
        }

        IconvHandle( const IconvHandle & ) = delete;
        IconvHandle & operator=( const IconvHandle & ) = delete;

        bool valid() const
        {
            // iconv_open reports failure as -1 cast to iconv_t, not as null.
            return m_handle != reinterpret_cast<iconv_t>( -1 );
        }

        iconv_t get() const
        {
            return m_handle;
        }

    private:
        iconv_t m_handle;
    };

    // Converts size bytes of input. Where a character cannot be read or has
    // no form in the target, one input unit (unitSize bytes) is skipped and
    // the replacement (already in the target encoding) is written instead.
    std::string convert_( const char * _to, const char * _from
        , const char * _input, size_t _size, size_t _unitSize
        , const std::string & _replacement )
    {
        std::string result;

        if( _size == 0 )
        {
            return result;
        }

        IconvHandle handle( _to, _from );

        // An encoding name iconv does not know gives an empty result, just as empty input does.
        if( handle.valid() == false )
        {
            return result;
        }

        char * in = const_cast<char *>( _input );
        size_t inLeft = _size;

        // One input byte can become a four-byte wchar_t, hence the factor of 4. The buffer need
        // not hold the whole result, as it is emptied into result on each pass.
        std::string buffer( _size * 4 + 16, '\0' );

        bool finishing = false;

        for( ;; )
        {
            char * out = &buffer[0];
            size_t outLeft = buffer.size();

            size_t rc = finishing
                ? iconv( handle.get(), nullptr, nullptr, &out, &outLeft )
                : iconv( handle.get(), &in, &inLeft, &out, &outLeft );

            // Appended before rc is examined, because iconv may have converted part of the input
            // before it stopped, and in has already moved past that part.
            result.append( buffer.data(), buffer.size() - outLeft );

            if( rc != static_cast<size_t>( -1 ) )
            {
                if( finishing == true )
                {
                    break;
                }

                // Flush the shift state of stateful targets.
                finishing = true;
                continue;
            }

            // The output buffer was full. Its content is saved, so the next pass goes on from the
            // same input position.
            if( errno == E2BIG )
            {
                continue;
            }

            // EILSEQ: an unreadable or unmappable character; EINVAL: the input
            // ends inside a character.
            result += _replacement;

            // Skipping one unit makes sure the loop moves on: the UTF-8 bytes 'a', 0xFF, 'b' give
            // 'a', the replacement, 'b'. Wide input skips a whole wchar_t, since a single byte
            // would misalign all that follows.
            size_t step = inLeft < _unitSize ? inLeft : _unitSize;
            in += step;
            inLeft -= step;

            // No input remains after the skip, so only the flush is left to do.
            if( inLeft == 0 )
            {
                finishing = true;
            }
        }

        return result;
    }

    std::string wideReplacement_()
    {
        // convert_ appends the replacement without converting it, so it must be the raw bytes of
        // one host wchar_t.
        const wchar_t replacement = L'\xFFFD';
        return std::string( reinterpret_cast<const char *>( &replacement ), sizeof( wchar_t ) );
    }

    std::wstring toWide_( const std::string & _text, const char * _from )
    {
        const char * text = _text.c_str();
        // The length comes from strlen, so the text ends at its first zero byte.
        std::string bytes = convert_( s_wideCode, _from, text, std::strlen( text ), 1, wideReplacement_() );

        std::wstring result( bytes.size() / sizeof( wchar_t ), L'\0' );
        if( result.empty() == false )
        {
            // Copied rather than cast, since a char buffer is not guaranteed to be aligned for
            // wchar_t.
            std::memcpy( &result[0], bytes.data(), result.size() * sizeof( wchar_t ) );
        }

        return result;
    }

    std::string fromWide_( const wchar_t * _wide, const char * _to, const std::string & _replacement )
    {
        if( _wide == nullptr )
        {
            return std::string();
        }

        size_t length = std::wcslen( _wide );

        // convert_ counts in bytes, so both the length and the unit to skip are scaled by sizeof(
        // wchar_t ).
        return convert_( _to, s_wideCode, reinterpret_cast<const char *>( _wide )
            , length * sizeof( wchar_t ), sizeof( wchar_t ), _replacement );
    }
}

std::string StringConversion::s_utf8ToAnsi( const std::string & _utf8 )
{
    std::wstring wide = toWide_( _utf8, s_utf8Code );

    // An invalid input byte is U+FFFD by now. A page without that character, such as ISO-8859-1,
    // turns it into "?"; UTF-8 keeps it.
    return fromWide_( wide.c_str(), ansiCodePage_().c_str(), "?" );
}

std::string StringConversion::s_ansiToUtf8( const std::string & _ansi )
{
    std::wstring wide = toWide_( _ansi, ansiCodePage_().c_str() );

    return fromWide_( wide.c_str(), s_utf8Code, "?" );
}

std::wstring StringConversion::s_UTF8ToWChar( const std::string & _utf8 )
{
    return toWide_( _utf8, s_utf8Code );
}

std::string StringConversion::s_WCharToUTF8( const wchar_t * _wide )
{
    return fromWide_( _wide, s_utf8Code, "?" );
}

bool StringConversion::s_setAnsiCodePage( const std::string & _name )
{
    // Both directions are opened as a trial, because each is needed by one of the ANSI
    // conversions. The name is stored only when both work, so a failure leaves the previous page
    // in force.
    IconvHandle toAnsi( _name.c_str(), s_wideCode );
    IconvHandle fromAnsi( s_wideCode, _name.c_str() );

    if( toAnsi.valid() == false || fromAnsi.valid() == false )
    {
        Tovik::LoggerOperator( __FILE__, 0 )( "Error: unknown code page '%s'", _name.c_str() );
        return false;
    }

    ansiCodePage_() = _name;

    return true;
}

const std::string & StringConversion::s_getAnsiCodePage()
{
    return ansiCodePage_();
}
