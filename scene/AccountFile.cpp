#include "scene/AccountFile.h"

#include "engine/FileEngine.h"
#include "foundation/Holder.h"
#include "interfaces/OutStreamInterface.h"

#include <strings.h>

namespace Tovik
{
    namespace
    {
        // What the ini reader splits a line at, and what it trims.
        const char * const s_separators = "\t:=";
        const char * const s_blanks = " \t\r";
        const char * const s_lineBreaks = "\r\n";
        // What a file's temporary name adds to it.
        const char * const s_temporarySuffix = ".tmp";

        bool s_blankAtAnEnd( const std::string & _text )
        {
            if( _text.empty() == true )
            {
                return false;
            }
            const std::string blanks( s_blanks );
            return blanks.find( _text.front() ) != std::string::npos || blanks.find( _text.back() ) != std::string::npos;
        }
    }

    const char * AccountFile::listName()
    {
        return "Accounts.ini";
    }

    std::string AccountFile::userPath( const std::string & _name )
    {
        FileEngine * fileEngine = Holder<FileEngine>::get();
        const std::string folder = fileEngine != nullptr ? fileEngine->getAppDataPath() : std::string();
        if( folder.empty() == true )
        {
            return _name;
        }

        return folder + "/" + _name;
    }

    bool AccountFile::write( const std::string & _name, const std::string & _text )
    {
        FileEngine * fileEngine = Holder<FileEngine>::get();
        if( fileEngine == nullptr )
        {
            return false;
        }

        // A temporary file left by a failed write is emptied by the next one.
        const std::string temporary = _name + s_temporarySuffix;
        OutStreamInterface * stream = fileEngine->openOutStream( temporary, true );
        if( stream == nullptr )
        {
            return false;
        }

        // Bytes reach the file at once and tell whether they all did; the
        // close flushes the file to the disk. Only a whole file is moved
        // over the old one.
        const bool written = stream->write( _text.data(), static_cast<int>( _text.size() ) );
        const bool closed = fileEngine->closeOutStream( stream );
        if( written == false || closed == false )
        {
            return false;
        }

        return fileEngine->replaceFile( temporary, _name );
    }

    bool AccountFile::isKeyKept( const std::string & _key )
    {
        // A zero byte ends the line as the reader sees it.
        if( _key.find_first_of( s_separators ) != std::string::npos
            || _key.find_first_of( s_lineBreaks ) != std::string::npos
            || _key.find( '\0' ) != std::string::npos
            || s_blankAtAnEnd( _key ) == true )
        {
            return false;
        }

        // Comment and section lines.
        return _key.empty() == true || ( _key[0] != '#' && _key[0] != '@' && _key[0] != '[' );
    }

    bool AccountFile::isValueKept( const std::string & _value )
    {
        return _value.find_first_of( s_lineBreaks ) == std::string::npos && _value.find( '\0' ) == std::string::npos;
    }

    bool AccountFile::isAccountName( const std::string & _name )
    {
        if( _name.empty() == true || _name == "." || _name == ".." || s_blankAtAnEnd( _name ) == true )
        {
            return false;
        }

        // Names are found in any case where the exact one is missing.
        const std::string list = listName();
        if( strcasecmp( _name.c_str(), list.c_str() ) == 0 || strcasecmp( _name.c_str(), ( list + s_temporarySuffix ).c_str() ) == 0 )
        {
            return false;
        }

        for( const char c : _name )
        {
            const unsigned char byte = static_cast<unsigned char>( c );
            if( byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' )
            {
                return false;
            }
        }

        return true;
    }
}
