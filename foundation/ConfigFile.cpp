/*
 * Parses ini text from a stream into a map of section names, each with a multimap of keys and
 * values, and answers lookups from it. Loading by file name only opens the stream and hands it to
 * the stream overload, which clears the old content before it reads. The number getters start from
 * the string that getSetting returns, so a missing setting reaches the parsers as empty text and
 * comes out as 0. Lookups use find rather than operator[], so asking for an unknown section does
 * not create it.
 */
#include "foundation/ConfigFile.h"

#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/Utils.h"

#include "interfaces/DataStreamInterface.h"
#include "interfaces/FileSystemInterface.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Tovik
{
    ConfigFile::ConfigFile()
    {
    }

    ConfigFile::~ConfigFile()
    {
        clear_();
    }

    bool ConfigFile::load( DataStreamInterface * _stream, const std::string & _separators )
    {
        if( _stream == nullptr )
        {
            return false;
        }

        // Cleared after the null check, so a call with a null stream leaves the loaded settings as
        // they were.
        clear_();

        // The section "" exists before any header is met, so current is never null. Adding
        // sections to a std::map does not move the others, so the pointer stays valid.
        TSettings * current = &m_sections[std::string()];

        unsigned char signature[3] = { 0, 0, 0 };
        int signatureRead = _stream->read( signature, 3 );

        // Without a UTF-8 byte order mark the bytes just read are text, so reading starts again at
        // 0; this also covers a stream shorter than three bytes. With a mark, reading goes on
        // after it, which keeps those bytes out of the first key or header.
        if( signatureRead != 3 || signature[0] != 0xEF || signature[1] != 0xBB || signature[2] != 0xBF )
        {
            _stream->seek( 0 );
        }

        while( _stream->eof() == false )
        {
            long long before = _stream->tell();

            std::string line = Utils::getLine( _stream, true );

            if( line.empty() == true )
            {
                // A stream that reads nothing without reporting its end would
                // keep us here for ever.
                if( _stream->tell() == before )
                {
                    break;
                }

                continue;
            }

            if( line[0] == '#' || line[0] == '@' )
            {
                continue;
            }

            // One character cannot be both '[' and ']', so the line has at least two here and
            // size() - 2 cannot underflow. "[]" selects the section "" again.
            if( line[0] == '[' && line[line.size() - 1] == ']' )
            {
                // The name is taken as it stands, blanks included.
                std::string name = line.substr( 1, line.size() - 2 );
                // A repeated header finds the existing section, so its settings are added to the
                // earlier ones.
                current = &m_sections[name];
                continue;
            }

            std::string::size_type separator = line.find_first_of( _separators );

            // A line without a separator is dropped and does not fail the load.
            if( separator == std::string::npos )
            {
                continue;
            }

            std::string key = line.substr( 0, separator );

            // A run of separators counts as one.
            std::string::size_type valueStart = line.find_first_not_of( _separators, separator );
            // With "=" as separator, "size == 10" splits at index 5 and its value starts at index
            // 7, giving "size " and " 10" before trimming. "size=" has no value start and is
            // stored with an empty value.
            std::string value = valueStart == std::string::npos ? std::string() : line.substr( valueStart );

            Utils::trim( key, true, true );
            Utils::trim( value, true, true );

            // A multimap inserts an equal key after those already present, which is what keeps
            // repeated keys in file order.
            current->insert( TSettings::value_type( key, value ) );
        }

        return true;
    }

    bool ConfigFile::load( const std::string & _fileName, const std::string & _separators )
    {
        FileSystemInterface * fileSystem = Holder<FileSystemInterface>::get();

        if( fileSystem == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Error: no file system to open '%s'", _fileName.c_str() );
            return false;
        }

        // The file system logs why a file cannot be opened.
        DataStreamInterface * stream = fileSystem->openFile( _fileName );

        // Returning before the stream overload runs is what keeps the previous content.
        if( stream == nullptr )
        {
            return false;
        }

        bool result = load( stream, _separators );

        fileSystem->closeStream( stream );

        return result;
    }

    std::string ConfigFile::getSetting( const std::string & _key, const std::string & _section ) const
    {
        TSections::const_iterator section = m_sections.find( _section );

        if( section == m_sections.end() )
        {
            return std::string();
        }

        TSettings::const_iterator setting = section->second.find( _key );

        if( setting == section->second.end() )
        {
            return std::string();
        }

        return setting->second;
    }

    unsigned int ConfigFile::getSettingUInt( const std::string & _key, const std::string & _section ) const
    {
        std::string text = getSetting( _key, _section );

        // As "%u" reads: an optional sign, then digits; "-1" wraps to the largest value.
        errno = 0;
        unsigned long long value = std::strtoull( text.c_str(), nullptr, 10 );

        // strtoull sets errno on overflow but does not reset it on success, so it had to be zeroed
        // before the call.
        if( errno == ERANGE )
        {
            return UINT_MAX;
        }

        // The cast keeps the low 32 bits: "-1" parses to 2^64 - 1 and becomes 4294967295.
        return static_cast<unsigned int>( value );
    }

    int ConfigFile::getSettingInt( const std::string & _key, const std::string & _section ) const
    {
        std::string text = getSetting( _key, _section );

        // strtoll itself saturates at the long long limits, so the two range checks are enough:
        // "3000000000" fits in value and comes back as 2147483647.
        long long value = std::strtoll( text.c_str(), nullptr, 10 );

        // Out-of-range numbers saturate instead of wrapping.
        if( value > INT_MAX )
        {
            return INT_MAX;
        }

        if( value < INT_MIN )
        {
            return INT_MIN;
        }

        return static_cast<int>( value );
    }

    bool ConfigFile::getSettingBool( const std::string & _key, const std::string & _section ) const
    {
        // Any text that reads as a non-zero number is true, "-1" included; a word such as "true"
        // has no leading digits and gives false.
        return getSettingUInt( _key, _section ) != 0;
    }

    ConfigFile::TVectorValues ConfigFile::getMultiSetting( const std::string & _key, const std::string & _section ) const
    {
        TVectorValues values;

        TSections::const_iterator section = m_sections.find( _section );

        if( section == m_sections.end() )
        {
            return values;
        }

        // An unknown key gives an empty range, so the loop does not run and the result is empty.
        std::pair<TSettings::const_iterator, TSettings::const_iterator> range = section->second.equal_range( _key );

        for( TSettings::const_iterator it = range.first; it != range.second; ++it )
        {
            values.push_back( it->second );
        }

        return values;
    }

    ConfigFile::TVectorKeyValue ConfigFile::getSettings( const std::string & _section ) const
    {
        TVectorKeyValue settings;

        TSections::const_iterator section = m_sections.find( _section );

        if( section == m_sections.end() )
        {
            return settings;
        }

        // The map's pairs have const keys, so each is converted to a TKeyValue copy that stays
        // valid after a later load.
        settings.assign( section->second.begin(), section->second.end() );

        return settings;
    }

    void ConfigFile::clear_()
    {
        m_sections.clear();
    }
}
